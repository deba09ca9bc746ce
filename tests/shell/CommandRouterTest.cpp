/*
 * Checks the order in which a command is offered along a chain of targets, and which of them
 * settles it. The targets of a test append to one shared log, so its contents show both the order
 * of the offers and where routing stopped. Availability queries leave no log entry; there the
 * check mark tells who answered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/CommandRouter.h"

namespace tb {
namespace {

// Takes the commands it is given and records every command it sees.
struct Target : CommandTarget {
    Target(std::string n, std::vector<int> handles, std::vector<std::string>& seen)
        : name(std::move(n)), handled(std::move(handles)), log(seen) {}
    bool Takes(int id) const {
        return std::find(handled.begin(), handled.end(), id) != handled.end();
    }
    bool OnCommand(int id, std::intptr_t arg) override {
        // Logged before the decision, so a target that declines shows up in the order too.
        log.push_back(name + " " + std::to_string(id));
        if (Takes(id)) lastArg = arg;
        return Takes(id);
    }
    bool OnUpdateCommand(int id, CommandState& state) override {
        if (!Takes(id)) return false;
        // The mark identifies the claimant: 1 from the target named "frame", -1 from another one.
        state.check = name == "frame" ? 1 : -1;
        return true;
    }
    std::string name;
    std::vector<int> handled;
    std::vector<std::string>& log;
    std::intptr_t lastArg = 0;
};

TEST(CommandRouter, ViewThenDocumentThenFrameThenApplication) {
    std::vector<std::string> seen;
    Target view("view", {57634}, seen), doc("doc", {57603, 57634}, seen),
        frame("frame", {32813, 57603}, seen), app("app", {57601}, seen);
    CommandChain chain = {&view, &doc, &frame, &app};

    // Both view and doc take 57634, yet the log holds only "view 57634": the first taker ends the
    // routing.
    EXPECT_TRUE(RouteCommand(chain, 57634, 7));
    EXPECT_EQ(view.lastArg, 7);
    EXPECT_TRUE(RouteCommand(chain, 57603));
    EXPECT_TRUE(RouteCommand(chain, 57601));
    EXPECT_FALSE(RouteCommand(chain, 1));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"view 57634",                                           //
                                        "view 57603", "doc 57603",                              //
                                        "view 57601", "doc 57601", "frame 57601", "app 57601",  //
                                        "view 1", "doc 1", "frame 1", "app 1"}));
}

TEST(CommandRouter, AvailabilityComesFromTheFirstClaimant) {
    std::vector<std::string> seen;
    Target doc("doc", {57603}, seen), frame("frame", {32813, 57603}, seen);
    // Empty places in the chain are passed over, both when querying and when routing.
    CommandChain chain = {nullptr, &doc, &frame, nullptr};  // no view, no application
    EXPECT_TRUE(QueryCommand(chain, 57603).enabled);
    EXPECT_EQ(QueryCommand(chain, 57603).check, -1);  // the document answered
    EXPECT_EQ(QueryCommand(chain, 32813).check, 1);
    EXPECT_FALSE(QueryCommand(chain, 57607).enabled);  // nobody handles Print
    EXPECT_TRUE(RouteCommand(chain, 32813));
}

}  // namespace
}  // namespace tb
