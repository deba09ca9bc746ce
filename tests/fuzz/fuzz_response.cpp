// Response files of arbitrary bytes, read by Combine Respondents into the combined data set of a
// small survey (and test) file. The first byte picks what the rest is: the whole response file,
// a record that is encoded into a sound file first (so the record reader is reached past the
// checksum), or an encoded body for the codec alone; and whether the file is a test and how
// duplicates are checked. Every file is stored or refused with a reason; a stored one leaves a
// sound combined data set; a decoded record encodes and decodes to itself.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "datastore/CaseWriters.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarSpec.h"
#include "datastore/VarWriter.h"
#include "platform/TempFiles.h"
#include "survey/CombineCodec.h"
#include "survey/CombineResponses.h"

namespace {

namespace fs = std::filesystem;

// ID (text 8, case names), SCORE (8-bit 1..5), COLOR (multiple response, 3), HEIGHT (real, 1
// decimal), an empty variable, WORD (text 6), NOTE (open-ended); a test has its key in case 1.
struct Survey {
    tb::DataSetFile file;
    bool ready = false;

    explicit Survey(bool test) {
        tb::ScopedReporter quiet(tb::fuzz::Silent());
        file.Init();
        file.header.SetCaseCapacity(10);
        file.header.SetVarCapacity(20);
        if (file.CreateWorkFile() != 0 || file.LayOutNewFile() != 0) return;
        // Unlinked at once: the descriptor keeps it for the run.
        std::error_code ec;
        fs::remove(file.workFileName, ec);
        std::vector<tb::VarRecord> made;
        const auto add = [&](tb::VarSpec def) {
            def.record.number = file.header.NumVars() + 1;
            if (tb::PutVariable(file, def) != 1) return false;
            made.push_back(def.record);
            return true;
        };
        const auto makeVar = [](const char* name, tb::StorageKind kind, int width) {
            tb::VarSpec s;
            s.name = name;
            s.record.kind = static_cast<int>(kind);
            s.record.width = width;
            return s;
        };
        tb::VarSpec score = makeVar("SCORE", tb::StorageKind::Code8, 0);
        score.record.minimum = 1, score.record.maximum = 5, score.record.numCategories = 5;
        score.AddLabel(1, "Poor");
        tb::VarSpec color = makeVar("COLOR", tb::StorageKind::MultiResponse, 3);
        color.record.minimum = 1, color.record.maximum = 3, color.record.numCategories = 3;
        tb::VarSpec empty;
        empty.name = "EMPTYV";
        tb::InitEmptyVarRecord(empty.record);
        if (!add(makeVar("ID", tb::StorageKind::FixedText, 8)) || !add(score) || !add(color) ||
            !add(makeVar("HEIGHT", tb::StorageKind::Float32, 1)) || !add(empty) ||
            !add(makeVar("WORD", tb::StorageKind::FixedText, 6)) ||
            !add(makeVar("NOTE", tb::StorageKind::OpenText, 0)))
            return;
        if (test) {
            tb::VarInfo info;
            tb::VarInfoFromRecord(made[2], info);
            if (tb::PutCaseValue(file, made[1], 1, 3) != 1 ||
                tb::PutCaseText(file, info, 1, "1*1") != 1 ||
                tb::PutCaseValue(file, made[3], 1, 2.5) != 1)
                return;
            tb::VarInfoFromRecord(made[5], info);
            if (tb::PutCaseText(file, info, 1, "APPLE") != 1) return;
            file.header.SetNumCases(1);
        }
        file.header.SetCaseNameVar(1);
        file.header.SetVersion(104);
        ready = file.WriteHeader() == 0 && file.LoadNameCache() == 0;
    }
};

Survey& SurveyOf(bool test) {
    static Survey survey(false), testFile(true);
    return test ? testFile : survey;
}

// A temporary folder of this process alone: other targets running beside it count the files of
// the shared one.
struct OwnTempDir {
    fs::path dir = fs::temp_directory_path() / ("tabulor-fuzz-response-" + std::to_string(::getpid()));
    OwnTempDir() { tb::SetPrivateTempDirForTesting(dir); }
    ~OwnTempDir() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A decoded record encodes and decodes to itself.
void CheckCodec(std::string_view body) {
    std::vector<char> decoded(tb::kDecodedBufferSize);
    if (tb::DecodeEncodedResponse(tb::FilterEncodedText(body), decoded.data(), decoded.size()) !=
        1) {
        tb::fuzz::Expect(decoded[0] == '\0', "a refused body leaves text behind");
        return;
    }
    const std::string record(decoded.data());
    std::vector<char> again(tb::kDecodedBufferSize);
    tb::fuzz::Expect(tb::DecodeEncodedResponse(tb::FilterEncodedText(tb::EncodeResponseRecord(record)),
                                               again.data(), again.size()) == 1 &&
                         record == again.data(),
                     "a decoded record does not encode back to itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const OwnTempDir own;
    if (size < 1) return 0;
    tb::ScopedReporter quiet(tb::fuzz::Silent());
    const std::uint8_t mode = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((mode & 3) == 2) {
        CheckCodec(rest);
        return 0;
    }
    Survey& survey = SurveyOf((mode & 4) != 0);
    const fs::path temp = tb::PrivateTempDir();
    if (!survey.ready || temp.empty()) return 0;
    // The file twice, so that the second meets the first as a duplicate or a second case.
    const fs::path folder = temp / ("fuzz-response-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string file(rest);
    if ((mode & 3) == 1) {
        // A record: a NUL ends it, as the decoder would.
        file = tb::MakeResponseFileText(survey.file.header.NumVars(),
                                        std::string_view(file.c_str()));
    }
    WriteBytes(folder / "r1.tbo", file);
    WriteBytes(folder / "r2.tbo", file);
    {
        tb::CombineEngine engine(survey.file, (mode & 4) != 0 ? 1 : 0);
        engine.duplicateMode = (mode >> 3) % 3;
        engine.namePattern = (folder / "*.tbo").string();
        if (engine.CombineCreateFile() == 1) {
            engine.CombineFindResponses();
            tb::fuzz::Expect(engine.stopFlag != 0 ||
                                 engine.storedCount + static_cast<int>(engine.rejected.size()) ==
                                     2,
                             "a response file neither stored nor refused with a reason");
            for (const tb::RejectedResponse& r : engine.rejected)
                tb::fuzz::Expect(!r.why.empty(), "a response file refused without a reason");
            tb::fuzz::Expect(engine.combined.WriteHeader() == 0, "combined header not written");
            if (const auto problems = tb::CheckInvariants(engine.combined); !problems.empty()) {
                std::fprintf(stderr, "combined data set is damaged: %s\n",
                             problems.front().c_str());
                std::abort();
            }
        }
    }
    fs::remove_all(folder, ec);
    return 0;
}
