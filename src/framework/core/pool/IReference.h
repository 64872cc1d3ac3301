#pragma once

namespace Vrel {

class ReferenceCollection;

// A record that the reference pool hands out and takes back. Born is called when it is handed
// out, Clear when it comes back. The pool owns every record it creates; holders borrow them.
class IReference {
  public:
    virtual ~IReference() = default;
    virtual void Born() = 0;
    virtual void Clear() = 0;

    // True while the record waits in its pool, so a second release cannot put it there twice.
    bool IsInPool() const { return mInPool; }

  protected:
    IReference() = default;
    IReference(const IReference&) = default;
    IReference& operator=(const IReference&) = default;

  private:
    friend class ReferenceCollection;
    const ReferenceCollection* mCollection = nullptr;
    bool mInPool = false;
};

}  // namespace Vrel
