#include "shell/DialogBarRegistry.h"

#include "shell/DialogBar.h"

namespace tb {

DialogBarRegistry& DialogBarRegistry::Instance() {
    static DialogBarRegistry registry;
    return registry;
}

void DialogBarRegistry::Register(int templateId, Builder builder) {
    builders_[templateId] = std::move(builder);
}

void DialogBarRegistry::Unregister(int templateId) {
    builders_.erase(templateId);
}

bool DialogBarRegistry::Has(int templateId) const {
    return builders_.count(templateId) != 0;
}

void DialogBarRegistry::Build(DialogBar& bar) const {
    auto it = builders_.find(bar.TemplateId());
    if (it != builders_.end() && it->second) it->second(bar);
}

}  // namespace tb
