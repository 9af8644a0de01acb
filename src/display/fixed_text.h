#pragma once
// FormatFixed is common number text, used by the chart and the analysis alike.
#include "common/fixed_text.h"
