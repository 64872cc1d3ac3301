#pragma once

#include <map>
#include <string>

#include "framework/core/util/AssemblyHelper.h"

namespace Vrel {

// The optional SDK adapters. Each is created by name through the run-time type registry and kept
// only when it implements the interface its slot asks for.
class IBaseSdk : public AssemblyObject {
  public:
    virtual void Init() = 0;
};

class IStatisticSdk : public IBaseSdk {
  public:
    virtual void TrackEvent(const std::string& pName) = 0;
    virtual void TrackEvent(const std::string& pName, const std::string& pJson) = 0;
    virtual void TrackEvent(const std::string& pName, const std::map<std::string, std::string>& pValues) = 0;
};

class ILoginSdk : public IBaseSdk {
  public:
    virtual void Login() = 0;
};

class IConversionSdk : public IBaseSdk {
  public:
    virtual void DidReceiveConversionData(const std::string& pData) = 0;
    virtual void DidReceiveDeepLinkData(const std::string& pData) = 0;
};

class IShareSdk : public IBaseSdk {
  public:
    virtual void Share() = 0;
};

class ITagSdk : public IBaseSdk {
  public:
    virtual void SetTag(const std::string& pTag) = 0;
};

// Not an adapter of its own: an adapter that can tell its id implements it beside its slot's interface.
class IIdSdk {
  public:
    virtual ~IIdSdk() = default;
    virtual std::string GetId() = 0;
};

}  // namespace Vrel
