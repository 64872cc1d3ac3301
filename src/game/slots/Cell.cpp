#include "game/slots/Cell.h"

#include "engine/core/GameObject.h"
#include "game/util/RandomSource.h"

namespace lumbra {

void Cell::Awake() {
    for (std::size_t i = 0; i < kSymbolChildren.size(); ++i) {
        mSymbols[i] = GetGameObject().Find(kSymbolChildren[i]);
    }
    SetCode(code);
}

void Cell::SetCode(CellCode value) {
    code = value;
    const auto index = static_cast<std::size_t>(value);
    // A code without a picture (data from a newer table) shows the small coin rather than nothing.
    const std::size_t shown = index < mSymbols.size() ? index : 0;
    for (std::size_t i = 0; i < mSymbols.size(); ++i) {
        if (mSymbols[i] != nullptr && mSymbols[i]->ActiveSelf() != (i == shown)) {
            mSymbols[i]->SetActive(i == shown);
        }
    }
}

void Cell::SetRandomCode(RandomSource& random) {
    SetCode(allCodes[static_cast<std::size_t>(random.Range(0, static_cast<int>(allCodes.size()) - 1))]);
}

}  // namespace lumbra
