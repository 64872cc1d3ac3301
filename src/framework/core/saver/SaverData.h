#pragma once

#include "framework/core/json/MiJSON.h"

namespace Vrel {

// A record a saver keeps. Records say themselves which of their fields are stored: ToJson gives
// them as a JSON value, FromJson takes them back from what a file held (and may raise when it
// holds the wrong kinds; the saver then starts a fresh record).
class SaverData {
  public:
    SaverData() = default;
    virtual ~SaverData() = default;

    virtual void OnNewDay() {}
    virtual void OnNewPlayer() {}

    virtual MiJSONValue ToJson() const = 0;
    virtual void FromJson(const MiJSONValue& pJson) = 0;
};

}  // namespace Vrel
