// The program body of the host tests: each test sets what RunDemo runs.
#pragma once

#include <functional>

#include "host_run.h"

void SetBody(std::function<void()> body);
