#pragma once
// The time order, sample code and trace titles of a read file belong to the
// wave-file layer; the chart uses them from there.
#include "wavefile/wave_samples.h"
