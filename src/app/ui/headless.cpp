/*
 * Helpers shared by the windowless modes: command-line paths made absolute, and the window's
 * refused-time-limit message written to a stream in the language the settings choose.
 */
#include "app/ui/headless.h"

#include <filesystem>
#include <ostream>

#include "common/text_table.h"
#include "common/weld_common.h"
#include "settings/settings_file.h"

namespace vx {

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec).lexically_normal();
    // The error_code overload reports failure through ec rather than throwing, and the path is
    // then returned as given.
    return ec ? path : p.string();
}

void SayDrawingMessages(const LoadedWave& wave, const std::string& settingsPath,
                        std::ostream& err) {
    if (!wave.axisSetup.timeRefused) return;
    WeldCommon texts;
    texts.SetLanguage(1);
    if (LoadLanguageCode(settingsPath) == kLanguageJapanese) texts.UseJapaneseTexts();
    err << "varmonix: " << texts.LoadTextUtf8(kTextGraphFailed) << '\n';
}

}  // namespace vx
