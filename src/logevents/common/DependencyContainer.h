/*
 * Map-backed registry behind IContainer's typed templates, which do the casting to and from the
 * erased pointers stored here.
 */
#pragma once

#include <unordered_map>

#include "logevents/common/IContainer.h"

namespace QuorexCloud {

class DependencyContainer : public IContainer {
  public:
    void Build() override;

  protected:
    void RegisterErased(std::type_index service, std::shared_ptr<void> instance) override;
    std::shared_ptr<void> ResolveErased(std::type_index service) const override;

  private:
    // Each pointer was cast to its key's type before erasure, which makes the cast back in Resolve
    // valid.
    std::unordered_map<std::type_index, std::shared_ptr<void>> mInstances;
};

}  // namespace QuorexCloud
