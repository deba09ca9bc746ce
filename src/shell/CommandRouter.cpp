#include "shell/CommandRouter.h"

namespace tb {

bool RouteCommand(CommandChain chain, int id, std::intptr_t arg) {
    for (CommandTarget* target : chain)
        if (target && target->OnCommand(id, arg)) return true;
    return false;
}

CommandState QueryCommand(CommandChain chain, int id) {
    for (CommandTarget* target : chain) {
        CommandState state;
        if (target && target->OnUpdateCommand(id, state)) return state;
    }
    return CommandState{false, -1};
}

}  // namespace tb
