// The recorder's capture of a program's sound (TesseloCaptureSound).
#pragma once

namespace tesselo::platform {

// Whether a capture waits for the next device.
bool CaptureWaiting();

}  // namespace tesselo::platform
