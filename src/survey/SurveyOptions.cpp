/*
 * Applies what the survey dialogs were given to a settings block, and makes or resets the password
 * files in the survey folder. The Apply functions may change the block even when they return 0, so
 * the caller works on a copy, or takes a storage snapshot first and puts it back on Cancel. The
 * file functions report a failure through the Reporter and return 0; they build the new content in
 * a separate file and bring it in under the final name only when it is complete.
 */
#include "survey/SurveyOptions.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "datastore/CasePool.h"
#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"
#include "platform/FailureCause.h"
#include "platform/PermissionsNote.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/TempFiles.h"
#include "platform/Text.h"

namespace tb {

namespace fs = std::filesystem;

// A directory or address is shown only when its flag is set and its text is not empty; otherwise
// the text says that it is still to be chosen.
std::string DestinationText(const SurveySettingsBlock& b) {
    switch (b.responseDestination) {
        case 0:
            return "Responses will be sent to network directory named\n\r" +
                   (b.networkGiven && !b.networkDirectory.empty() ? b.networkDirectory
                                                                  : "DIRECTORY NOT YET SELECTED");
        case 1:
            return "Responses will be sent to this email address\n\r" +
                   (b.emailGiven && !b.email.empty() ? b.email : "EMAIL ADDRESS NOT YET SELECTED");
        case 2:
            return "Responses will be sent to diskette.\n\rA:";
        // Destination 3, which ApplySettingsOk stores for pretesting, has no case of its own and
        // ends here.
        default:
            return "[No final data storage location is selected.]";
    }
}

int ApplySettingsOk(SurveySettingsBlock& b, const SettingsChoice& c, int caseNameVar,
                    Reporter& reporter) {
    b.entryType = c.entryType;
    b.passwordChecking = c.passwordChecking;
    // Reuse is off only for the one-time mode: checking 0 or 1 stores 1 here, 2 stores 0.
    b.passwordsReusable = c.passwordChecking != 2 ? 1 : 0;
    b.unansweredAllowed = c.unansweredAllowed ? 1 : 0;
    b.partialKept = c.discardPartial ? 0 : 1;
    // Pretesting overwrites the destination with 3, so this must come before the two tests below:
    // neither can then be true, and no directory or address is asked for. When pretest is not
    // chosen, pretestMode is left as it is; the settings dialog clears it after its storage dialog
    // is accepted.
    if (c.pretest) {
        b.pretestMode = 1;
        b.responseDestination = 3;
    }
    const bool noDirectory = b.responseDestination == 0 && !b.networkGiven;
    const bool noAddress = b.responseDestination == 1 && !b.emailGiven;
    if (noDirectory)
        reporter.Show("Click CHANGE to provide name of network directory.", "No Directory",
                      MsgIcon::Information, MsgButtons::Ok);
    if (noAddress)
        reporter.Show("Click CHANGE to provide email address.", "No Address", MsgIcon::Information,
                      MsgButtons::Ok);
    if (b.entryType == 2) return 1;  // Study: none of the checks
    const bool passwords = b.passwordChecking != 0;
    // With passwords on, destination 1 is refused here. The same choice with pretest has
    // destination 3 and pretestMode 1, so it passes.
    if (passwords && b.responseDestination != 0 && !b.pretestMode) {
        reporter.Message("Password checking is only available when responses are saved to a Network directory.",
                         "Passwords Not Available");
        return 0;
    }
    if (passwords && caseNameVar != 1)
        reporter.Message(
            "Warning: Password checking will not work correctly until variable 1 has been set as "
            "the Case Name variable in File Settings.",
            "Case Name Not Set");
    if (noDirectory &&
        !reporter.AskYesNo("Saving to the Network will not work correctly until you use the "
                           "[Directory] button to set the Network file survey directory.  Exit "
                           "Settings anyway?",
                           "No Network Directory"))
        return 0;
    if (noAddress &&
        !reporter.AskYesNo("Saving by E-mail will not work correctly until you use the [E-Mail "
                           "Address] button to set your address.  Exit Settings anyway?",
                           "No E-Mail Address"))
        return 0;
    return 1;
}

StorageSnapshot SaveStorage(const SurveySettingsBlock& b) {
    // The values go in by position, so their order must match the members of StorageSnapshot: four
    // are plain integers, and a swap would compile unnoticed.
    return {b.responseDestination, b.emailGiven, b.networkGiven, b.pretestMode, b.email,
            b.networkDirectory};
}

// Must put back each field that ApplyStorageOk or the storage dialog's caller can change; one left
// out would stay changed after Cancel.
void RestoreStorage(SurveySettingsBlock& b, const StorageSnapshot& s) {
    b.responseDestination = s.destination;
    b.emailGiven = s.emailGiven;
    b.networkGiven = s.networkGiven;
    b.pretestMode = s.pretestMode;
    b.email = s.email;
    b.networkDirectory = s.network;
}

int ApplyStorageOk(SurveySettingsBlock& b, int radio, std::string_view network,
                   std::string_view email, Reporter& reporter) {
    if (radio == 0) {
        // The destination and the text are stored before the test for an empty text, so a return
        // of 0 leaves the block changed. The caller's snapshot undoes that if the user then
        // cancels.
        b.responseDestination = 0;
        // substr stops at the end of a shorter text: 10 characters stay 10, 300 become 258.
        b.networkDirectory.assign(network.substr(0, kNetworkMost));
        if (b.networkDirectory.empty()) {
            reporter.Message("Please type in a network directory", "No Directory");
            return 0;
        }
        // The flag goes up only with a text that is not empty. Choosing another destination later
        // leaves both in place, so the directory can be offered again.
        b.networkGiven = 1;
        return 1;
    }
    if (radio == 1) {
        b.responseDestination = 1;
        b.email.assign(email.substr(0, kEmailMost));
        if (b.email.empty()) {
            reporter.Message("Please type in a email address", "No Address");
            return 0;
        }
        b.emailGiven = 1;
        return 1;
    }
    b.responseDestination = 2;
    return 1;
}

namespace {

// Copies `from` to `to` unless `to` exists: through a new file beside it that is linked in
// under the name only when no file has it, so neither an existing file nor a half copy is
// ever left at `to`.
bool CopyNoOverwrite(const fs::path& from, const fs::path& to, std::string& why) {
    std::error_code ec;
    // symlink_status looks at the name itself, so even a link that leads nowhere counts as
    // existing and is left alone.
    if (fs::exists(fs::symlink_status(to, ec))) return true;
    BinFile in;
    if (!in.Open(from, BinFile::Mode::Read)) {
        why = "cannot be read";
        return false;
    }
    const fs::path tmp = to.parent_path() / (to.filename().string() + ".tabulor-new");
    // A new file left by an interrupted run would make CreateNew fail, so it is removed first.
    fs::remove(tmp, ec);
    BinFile out;
    if (!out.Open(tmp, BinFile::Mode::CreateNew)) {
        why = "cannot be written";
        return false;
    }
    FileError err;
    // The data is flushed to disk before the file gets its final name, so that the name does not
    // appear on content still waiting to be written.
    const bool copied = CopyContents(in, out, -1, &err) && ::fsync(out.Fd()) == 0;
    out.Close();
    bool linked = false;
    if (copied) {
        // Unlike a rename, a hard link fails when the name is taken. If the file has appeared
        // since the first test, that failure still counts as success, because a file is in place.
        fs::create_hard_link(tmp, to, ec);
        linked = !ec || fs::exists(fs::symlink_status(to, ec));
    }
    // After a successful link both names refer to the same data, so removing this one leaves the
    // final file whole.
    fs::remove(tmp, ec);
    if (!linked) why = copied ? "cannot be written" : err.text;
    return linked;
}

}  // namespace

int CopyPasswordTemplates(const fs::path& programFolder, const fs::path& surveyFolder,
                          Reporter& reporter) {
    int ok = 1;
    const std::pair<const char*, const char*> files[] = {{kPasswordTemplate, kPasswordFile},
                                                         {kPasswordNotes, kPasswordNotes}};
    for (const auto& [from, to] : files) {
        const fs::path src = programFolder / from, dst = surveyFolder / to;
        std::error_code ec;
        // Tested before the template, so a folder that already has the file does not need the
        // template.
        if (fs::exists(fs::symlink_status(dst, ec))) continue;
        if (!fs::is_regular_file(src, ec)) {
            reporter.Message("The password file template " + PathText(src) +
                             " is missing, so " + PathText(dst) +
                             " was not made.  Password checking will not work until it is "
                             "there.");
            // The loop goes on after a failure: the other file is still tried, and one call can
            // give two messages.
            ok = 0;
            continue;
        }
        std::string why;
        if (!CopyNoOverwrite(src, dst, why)) {
            reporter.Message(PathText(dst) + " could not be made from " + PathText(src) +
                             " (" + why + ").  Password checking will not work until it is "
                             "there.");
            ok = 0;
        }
    }
    return ok;
}

namespace {

// Why the password file could not be opened, and what to do. The list is made readable by its
// owner alone (it holds the respondents' passwords), so in a folder shared by a group the
// others are refused: they are told whose it is.
std::string PasswordFileUnreadable(const fs::path& file, const BinFile& in) {
    // The texts made here end without a full stop, because the caller's message adds it.
    const int code = in.LastError();
    if (code != EACCES && code != EPERM) return "it cannot be opened (" + in.LastErrorText() + ")";
    bool own = false;
    const std::string owner = Utf8ToMessageText(FileOwnerName(file, &own));
    const std::string why = "you have no permission to read it";
    // Without an owner's name the folder itself may be closed to the user, so the advice covers
    // both the file and the folder.
    if (owner.empty())
        return why + ", or to open its folder.  Ask the one who made the survey to clear the " +
               "used passwords, or to let you open the folder";
    if (own)
        return why + ".  It is your own file: give yourself permission to read and change it, " +
               "then clear the used passwords again";
    return why + ".  It belongs to " + owner + ": a password list is kept private to the one " +
           "who made it.  Ask " + owner + " to clear the used passwords (Survey/Test Options), " +
           "or to let you read and change the file";
}

}  // namespace

int ClearPasswordUsedMarks(const fs::path& surveyFolder, Reporter& reporter) {
    const fs::path target = surveyFolder / kPasswordFile;
    TempFile work;
    DataSetFile f;  // the work copy once it is read as a data set
    // The shared way out on failure. It closes both handles, since the open file moves from work
    // to f half way, removes the work copy and gives the message; it returns 0 so that each
    // failing step can return its result directly.
    auto fail = [&](const std::string& why) {
        work.file.Close();
        f.file.Close();
        std::error_code ec;
        if (!work.path.empty()) fs::remove(work.path, ec);
        reporter.Message("The used marks of " + PathText(target) + " were not cleared: " + why +
                         ".");
        return 0;
    };
    // The survey folder is shared with respondents: a link planted there is never followed.
    if (CheckReplaceable(target, LinkRule::Refuse) != Refusal::None)
        return fail("it is a link or not a regular file, and Tabulor does not write through it");
    BinFile in;
    if (!in.Open(target, BinFile::Mode::Read)) return fail(PasswordFileUnreadable(target, in));
    work = MakeTempFile("TB");
    if (work.path.empty()) return fail(work.error);
    FileError err;
    if (!CopyContents(in, work.file, -1, &err)) return fail(err.text);
    in.Close();
    // Only the open file moves; work.path stays behind for the removal at the end or in fail.
    f.file = std::move(work.file);
    // The used marks are variable 2, stored as Float32. A file with fewer than two variables, or
    // another kind there, is refused before anything is changed.
    if (f.ReadHeader() != 0 || f.LoadNameCache() != 0 || f.header.NumVars() < 2)
        return fail("it is not a password file");
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(f, info, rec, 2) != 0 ||
        rec.kind != static_cast<int>(StorageKind::Float32))
        return fail("it is not a password file");
    f.open = 1;
    f.workingCopy = 1;
    // The block of variable 2 is freed and a new one allocated in its place, so the marks go
    // together and not case by case. These steps touch only the work copy: a failure leaves the
    // password file as it was.
    if (FreeCaseBlock(f, 2, StorageKind::Float32, 0) != 1 ||
        AllocCaseBlock(f, 2, StorageKind::Float32, 0, BlockPlacement::Replace) != 1 ||
        f.WriteHeader() != 0)
        return fail("the file could not be rewritten");
    ReplaceOutcome outcome;
    // Links are refused again here because the target may have changed since the first check. The
    // work copy is the source, so it is closed and removed only afterwards.
    if (!ReplaceFileFrom(target, f.file, outcome, LinkRule::Refuse, NewFileMode::Private))
        return fail(outcome.refused != Refusal::None
                        ? "it is a link or not a regular file, and Tabulor does not write "
                          "through it"
                        : outcome.error.text);
    f.file.Close();
    std::error_code ec;
    fs::remove(work.path, ec);
    SayPermissionsNotKept(target, outcome, reporter);
    return 1;
}

// Only the file name of the other survey is shown, as the folder is already named in the same
// sentence.
std::string ClearUsedQuestion(const fs::path& surveyFolder, const fs::path& other) {
    const std::string folder = PathText(surveyFolder);
    if (other.empty())
        return std::string("Clear the used marks of all passwords in ") + kPasswordFile +
               " of the survey folder " + folder + ", so that every password can be used again?";
    return "The survey folder " + folder + " holds another survey, " + PathText(other.filename()) +
           ": its " + kPasswordFile +
           " is that survey's too.\r\n\r\nClear the used marks of all passwords in it anyway, so "
           "that every password can be used again in both surveys?";
}

}  // namespace tb
