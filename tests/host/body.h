// The program body of the host tests: each test sets what RunDemo runs.
#pragma once

#include <functional>
#include <string>

#include "host_run.h"

void SetBody(std::function<void()> body);

// A check inside a body: a failure is named on standard error and counted.
void Check(bool ok, const std::string& what);
// Runs checks as the program body of a headless host, its invalidations
// recorded (RecordInvalidations), with `driver` on a thread beside it;
// passes when every check held.
void ExpectInBody(std::function<void()> checks, std::function<void()> driver = {});
