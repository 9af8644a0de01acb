#pragma once
// Reading a wave file's samples as the file streams by: the header first, then
// the data lines converted piece by piece through one small buffer, so that
// even a file of millions of lines never lies in memory as text.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "wavefile/data_block.h"
#include "wavefile/wave_csv.h"
#include "wavefile/wave_tables.h"

namespace vx {

// Given the header line (CP932; the view lasts for the call only), how to
// convert the data lines; nullopt to convert none.
using HeaderRule = std::function<std::optional<DataRule>(std::string_view header)>;

// Bytes read at a time: small enough to stay in the processor's cache.
inline constexpr size_t kStreamChunk = size_t{256} << 10;

// Reads `path` (decoded to CP932: byte-order marks, or UTF-8 without one when
// the bytes are valid UTF-8 holding non-ASCII text), hands line 1 to `rule`
// and converts lines 2..n into `out` (cleared first), line by line as
// ConvertDataLine does; the same samples, bit for bit. False when the file cannot be
// read or has no line at all; `out` is then empty. `rule` may be called again
// once the whole file is seen (a file without byte-order mark is UTF-8 only
// when all of it is), with the header decoded; its last answer counts.
// `scratch` lends its memory, so that the next file read with it costs no
// fresh memory; it holds no lines afterwards. `chunk` is for tests.
bool ReadWaveSamples(const std::string& path, const HeaderRule& rule, WaveColumns& out,
                     LineList& scratch, size_t chunk = kStreamChunk);

// Takes the samples of a piece of the file (file order); false stops the read.
using SampleSink = std::function<bool(const WaveColumns& piece)>;

enum class StreamEnd {
    Done,
    Unreadable,  // as ReadWaveSamples's false
    Incomplete,  // the sink stopped, or the file had to be read again after pieces were handed out
};

// ReadWaveSamples handing the samples to `sink` a piece at a time instead of
// keeping them: memory stays that of one piece whatever the file's length.
// An exception from `sink` ends the read as Unreadable.
StreamEnd StreamWaveSamples(const std::string& path, const HeaderRule& rule, const SampleSink& sink,
                            LineList& scratch, size_t chunk = kStreamChunk);

// The first line of `path`, decoded as ReadWaveSamples decodes it, reading no
// more of the file than that needs. False as ReadWaveSamples.
bool ReadWaveHeader(const std::string& path, std::string& header);

}  // namespace vx
