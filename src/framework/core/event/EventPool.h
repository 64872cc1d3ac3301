#pragma once

#include <any>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/container/CusMultiDictionary.h"
#include "framework/core/event/BaseEventArgs.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/pool/IReference.h"
#include "framework/core/pool/ReferencePool.h"

namespace Vrel {

// Handlers of (sender, arguments) kept per event id in registration order, with an immediate
// dispatch and a queued one drained by Update. A handler may remove itself or a later handler
// while an event is being handled; the removed handler is then skipped.
template <class T>
class EventPool {
  public:
    using Handler = EventHandler<T>;

    // One queued event. The queue shares the arguments with whoever dispatched them.
    class EventVo : public IReference {
      public:
        std::any Sender;
        std::shared_ptr<T> EventArgs;

        static EventVo& Create(ReferencePools& pPools, std::any pSender, std::shared_ptr<T> pArgs) {
            EventVo& record = pPools.Get<EventVo>();
            record.Sender = std::move(pSender);
            record.EventArgs = std::move(pArgs);
            return record;
        }
        void Born() override {}
        void Clear() override {
            Sender.reset();
            EventArgs.reset();
        }
    };

    explicit EventPool(EventPoolMode pMode) : mPools(ReferencePool::Shared()), mEventPoolMode(pMode) {}
    EventPool(const EventPool&) = delete;
    EventPool& operator=(const EventPool&) = delete;
    ~EventPool() { Clear(); }

    EventPoolMode mode() const { return mEventPoolMode; }
    std::size_t eventHandlerCount() const { return mEventHandlers.Count(); }
    std::size_t eventCount() const {
        std::lock_guard lock(mQueueLock);
        return mEvents.size() - mHead;
    }

    void Add(int pId, Handler pHandler) {
        CheckHandler(pHandler);
        mEventHandlers.Add(pId, std::move(pHandler));
    }

    void Remove(int pId, const Handler& pHandler) {
        CheckHandler(pHandler);
        // A dispatch whose next handler is the one going away moves on past it.
        for (Cursor& cursor : mCachedNodes) {
            if (cursor.next && cursor.next->Value() == pHandler) {
                cursor.next = cursor.next->Next();
            }
        }
        if (!mEventHandlers.Remove(pId, pHandler)) {
            TLogger::ToEx("Event '" + std::to_string(pId) + "' not exists specified handler.");
        }
    }

    bool Has(int pId, const Handler& pHandler) const {
        CheckHandler(pHandler);
        return mEventHandlers.Contains(pId, pHandler);
    }
    bool Check(int pId, const Handler& pHandler) const { return Has(pId, pHandler); }

    std::size_t Count(int pId) const {
        typename CusMultiDictionary<int, Handler>::Range range;
        return mEventHandlers.TryGetValue(pId, range) ? range.Count() : 0;
    }

    void SetDefaultHandler(Handler pHandler) { mDefaultHandler = std::move(pHandler); }

    void Dispatch(std::any pSender, std::shared_ptr<T> pArg) {
        if (!pArg) {
            TLogger::ToEx("Event is invalid.");
        }
        EventVo& record = EventVo::Create(mPools, std::move(pSender), std::move(pArg));
        std::lock_guard lock(mQueueLock);
        mEvents.push_back(&record);
    }

    void DispatchNow(const std::any& pSender, T* pArg) {
        if (!pArg) {
            TLogger::ToEx("Event is invalid.");
        }
        Handle(pSender, *pArg);
    }

    // Drains the queue, including events queued by handlers meanwhile. A handler's exception
    // leaves the queue consistent and propagates after the lock is released.
    void Update(float /*pElapseSeconds*/, float /*pRealElapseSeconds*/) {
        while (true) {
            std::lock_guard lock(mQueueLock);
            if (mHead == mEvents.size()) {
                mEvents.clear();
                mHead = 0;
                return;
            }
            EventVo* record = mEvents[mHead++];
            struct Release {
                ReferencePools& pools;
                EventVo* record;
                ~Release() { pools.Release(record); }
            } release{mPools, record};
            Handle(record->Sender, *record->EventArgs);
        }
    }

    // Drops the queued events; their records go back to the pool so nothing is lost.
    void Clear() {
        std::lock_guard lock(mQueueLock);
        for (std::size_t i = mHead; i < mEvents.size(); ++i) {
            mPools.Release(mEvents[i]);
        }
        mEvents.clear();
        mHead = 0;
    }

    void Shutdown() {
        Clear();
        mEventHandlers.Clear();
        // A dispatch still running stops after its current handler.
        for (Cursor& cursor : mCachedNodes) {
            cursor.next = nullptr;
        }
        mDefaultHandler = Handler();
    }

  private:
    using Node = CusLinkedListNode<Handler>;
    // Where one running dispatch goes next. Each dispatch has its own, so a handler may dispatch
    // the same arguments again without disturbing the outer dispatch.
    struct Cursor {
        const T* event = nullptr;
        Node* next = nullptr;
    };

    static void CheckHandler(const Handler& pHandler) {
        if (pHandler.IsNone()) {
            TLogger::ToEx("Event handler is invalid.");
        }
    }

    void Handle(const std::any& pSender, T& pArg) {
        const int id = pArg.id();
        typename CusMultiDictionary<int, Handler>::Range range;
        if (!mEventHandlers.TryGetValue(id, range)) {
            if (mDefaultHandler.IsNone()) {
                TLogger::ToEx("Event '" + std::to_string(id) + "' not allow no handler.");
            }
            Handler fallback = mDefaultHandler;
            fallback.Invoke(pSender, pArg);
            return;
        }
        Node* const end = range.end_node();
        const std::size_t slot = mCachedNodes.size();
        mCachedNodes.push_back({&pArg, nullptr});
        struct Pop {
            std::vector<Cursor>& cursors;
            ~Pop() { cursors.pop_back(); }
        } pop{mCachedNodes};
        for (Node* current = range.first(); current && current != end; current = mCachedNodes[slot].next) {
            Node* next = current->Next();
            mCachedNodes[slot].next = next == end ? nullptr : next;
            // A copy: the handler may take its own node out while it runs.
            const Handler handler = current->Value();
            handler.Invoke(pSender, pArg);
        }
    }

    // The queue's records come from the pools of the context the event pool was made in.
    ReferencePools& mPools;
    EventPoolMode mEventPoolMode;
    CusMultiDictionary<int, Handler> mEventHandlers;
    mutable std::recursive_mutex mQueueLock;
    std::vector<EventVo*> mEvents;
    std::size_t mHead = 0;
    std::vector<Cursor> mCachedNodes;
    Handler mDefaultHandler;
};

}  // namespace Vrel
