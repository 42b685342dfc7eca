// Event objects (CreateEventA, SetEvent, ResetEvent, CloseHandle) as the
// window system's waits see them: MsgWaitForMultipleObjects (queue.cpp)
// lists its queue with each event it waits for, and SetEvent wakes the
// queues listed, and the threads in WaitForSingleObject
// (kernel_objects.cpp).
#pragma once

#include <windows.h>

#include <memory>

#include "window.h"

namespace tesselo::platform {

// A new event, as CreateEventA makes one but never failed on purpose
// (threads' handles are events too, set when the thread ends).
HANDLE NewEvent(bool manualReset, bool initialState);
// Whether the handle names an event, set or not.
bool IsEvent(HANDLE event);
// Takes the event if it is set: true, and an auto-reset event is reset.
bool TakeEvent(HANDLE event);
// Lists the queue with the event, or takes it off the list again; SetEvent
// wakes every listed queue's owner.
void ListWaiter(HANDLE event, const std::shared_ptr<ThreadQueue>& queue);
void UnlistWaiter(HANDLE event, const std::shared_ptr<ThreadQueue>& queue);

}  // namespace tesselo::platform
