// Command routing: a command goes along a chain of targets (view, document, frame,
// application) until one takes it. A command that no target claims is unavailable.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tb {

// What a menu item or button of one command shows.
struct CommandState {
    bool enabled = true;
    int check = -1;  // -1: not a check item; 0 unchecked; 1 checked
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Handles the command and returns true, or returns false to pass it on.
    virtual bool OnCommand(int id, std::intptr_t arg) { return false; }
    // Returns true when this target handles the command, after setting its state.
    virtual bool OnUpdateCommand(int id, CommandState& state) { return false; }
};

// Null entries of a chain are skipped.
using CommandChain = std::initializer_list<CommandTarget*>;

// Gives the command to the first target that takes it; false when none did.
bool RouteCommand(CommandChain chain, int id, std::intptr_t arg = 0);

// The state from the first target that claims the command; disabled when none does.
CommandState QueryCommand(CommandChain chain, int id);

}  // namespace tb
