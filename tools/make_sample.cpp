// Build tool: writes a sample data set from its CSV files.
//   make_sample DATA.csv DATA.dict.csv OUT.tb4 [--description TEXT] [--case-names VAR]
//               [--analyzer-dependent SETTINGS]... [--analyzer-demographic SETTINGS]... [--map NAME]
//               [--event-file NAME]
//   make_sample --events EVENTS.csv DATE-TYPE OUT.evt [--description TEXT]
#include <cstdio>
#include <utility>
#include <string>
#include <string_view>

#include "SampleData.h"
#include "SampleEvents.h"
#include "SampleWriter.h"
#include "platform/Reporter.h"

namespace {

// Any message from the store means the file is not what it should be.
class StderrReporter final : public tb::Reporter {
public:
    int messages = 0;
    tb::MsgAnswer Show(std::string_view text, std::string_view, tb::MsgIcon,
                       tb::MsgButtons) override {
        ++messages;
        std::fprintf(stderr, "make_sample: %.*s\n", static_cast<int>(text.size()), text.data());
        return tb::MsgAnswer::Cancel;
    }
};

int Usage() {
    std::fprintf(stderr,
                 "usage: make_sample DATA.csv DATA.dict.csv OUT.tb4 [--description TEXT] "
                 "[--case-names VAR] [--analyzer-dependent NAME:STYLE:STEP:VERB:phrases] "
                 "[--analyzer-demographic NAME:FORM:texts] [--map NAME] [--event-file NAME]\n"
                 "       make_sample --events EVENTS.csv DATE-TYPE OUT.evt [--description TEXT]\n");
    return 2;
}

// An event file: the CSV's events with dates of the dictionary's date type (date-yearly ...).
int MakeEvents(int argc, char** argv) {
    if (argc != 5 && !(argc == 7 && std::string_view(argv[5]) == "--description"))
        return Usage();
    const std::string line = std::string("name,type,decimals,description,labels\nD,") + argv[3] +
                             ",,,\n";
    tb::sample::SampleData probe;
    std::vector<tb::EventRow> rows;
    std::string error;
    if (!tb::sample::ParseDictionaryText(line, probe, &error) || !probe.vars[0].IsDate()) {
        std::fprintf(stderr, "make_sample: %s is not a date type\n", argv[3]);
        return Usage();
    }
    StderrReporter reporter;
    tb::ScopedReporter scope(reporter);
    if (!tb::sample::LoadSampleEvents(argv[2], rows, &error) ||
        !tb::sample::WriteSampleEventFile(rows, probe.vars[0].dateFormat,
                                          argc == 7 ? argv[6] : "", argv[4], &error) ||
        reporter.messages > 0) {
        std::fprintf(stderr, "make_sample: %s: %s\n", argv[4],
                     error.empty() ? "the store reported a problem" : error.c_str());
        std::remove(argv[4]);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "--events") return MakeEvents(argc, argv);
    if (argc < 4) return Usage();
    tb::sample::SampleFileInfo info;
    for (int i = 4; i < argc; i += 2) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) return Usage();
        if (option == "--description") info.description = argv[i + 1];
        else if (option == "--case-names") info.caseNameVar = argv[i + 1];
        else if (option == "--analyzer-dependent" || option == "--analyzer-demographic") {
            tb::sample::SampleAnalyzerVar v;
            std::string error;
            if (!tb::sample::ParseAnalyzerOption(argv[i + 1], option == "--analyzer-dependent", v,
                                                 &error)) {
                std::fprintf(stderr, "make_sample: %s\n", error.c_str());
                return Usage();
            }
            info.analyzer.push_back(std::move(v));
        } else if (option == "--map" && std::string_view(argv[i + 1]).size() <= 8)
            info.mapName = argv[i + 1];
        else if (option == "--event-file")
            info.eventName = argv[i + 1];
        else return Usage();
    }
    StderrReporter reporter;
    tb::ScopedReporter scope(reporter);
    tb::sample::SampleData data;
    std::string error;
    if (!tb::sample::LoadSampleData(argv[1], argv[2], data, &error) ||
        !tb::sample::WriteSampleDataSet(data, info, argv[3], &error) || reporter.messages > 0) {
        std::fprintf(stderr, "make_sample: %s: %s\n", argv[3],
                     error.empty() ? "the store reported a problem" : error.c_str());
        std::remove(argv[3]);
        return 1;
    }
    return 0;
}
