/*
 * Holds the main window's key bindings and mouse gestures as constant tables and hands them out as
 * spans. Each key row pairs a command with up to three key texts, unused slots being null, and the
 * id of its help text. The order of the rows is the order the help window lists them in.
 */
#include "app/viewer_keys.h"

#include "common/text_table.h"

namespace vx {
namespace {

using C = ViewerCommand;

// "+" also comes as "=" (unshifted on many layouts) and from the keypad.
constexpr ViewerKey kKeys[] = {
    {C::ZoomIn, {"+", "=", "Num++"}, kTextHelpZoomIn},
    {C::ZoomOut, {"-", "Num+-", nullptr}, kTextHelpZoomOut},
    {C::PanLeft, {"Left", nullptr, nullptr}, kTextHelpPanLeft},
    {C::PanRight, {"Right", nullptr, nullptr}, kTextHelpPanRight},
    {C::Home, {"Home", "Esc", nullptr}, kTextHelpHome},
    {C::Fit, {"F", nullptr, nullptr}, kTextHelpFit},
    {C::CursorA, {"A", nullptr, nullptr}, kTextHelpCursorA},
    {C::CursorB, {"B", nullptr, nullptr}, kTextHelpCursorB},
    {C::ClearCursors, {"C", nullptr, nullptr}, kTextHelpClearCursors},
    {C::NextFile, {"PgDown", nullptr, nullptr}, kTextHelpNextFile},
    {C::PrevFile, {"PgUp", nullptr, nullptr}, kTextHelpPrevFile},
    {C::FirstFile, {"Ctrl+Home", nullptr, nullptr}, kTextHelpFirstFile},
    {C::LastFile, {"Ctrl+End", nullptr, nullptr}, kTextHelpLastFile},
    {C::Open, {"Ctrl+O", nullptr, nullptr}, kTextHelpOpen},
    {C::DisplaySettings, {"Ctrl+D", nullptr, nullptr}, kTextHelpDisplaySettings},
    {C::Exit, {"Ctrl+Q", nullptr, nullptr}, kTextHelpExit},
    {C::Overview, {"Ctrl+T", nullptr, nullptr}, kTextHelpOverview},
    {C::Follow, {"L", nullptr, nullptr}, kTextHelpFollow},
    {C::Reference, {"R", nullptr, nullptr}, kTextHelpReference},
    {C::CopyPicture, {"Ctrl+C", nullptr, nullptr}, kTextCopyPicture},
    {C::SavePicture, {"Ctrl+S", nullptr, nullptr}, kTextSavePicture},
    {C::ExportData, {"Ctrl+E", nullptr, nullptr}, kTextExportData},
    {C::Help, {"F1", nullptr, nullptr}, kTextHelpHelp},
};

// Each gesture pairs the text id of its name with the text id of what it does, in listing order.
constexpr ViewerGesture kGestures[] = {
    {kTextGestureWheel, kTextGestureWheelDoes},
    {kTextGestureBand, kTextGestureBandDoes},
    {kTextGesturePan, kTextGesturePanDoes},
    {kTextGestureClick, kTextGestureClickDoes},
    {kTextGestureClickB, kTextGestureClickBDoes},
    {kTextGestureDoubleClick, kTextGestureDoubleClickDoes},
    {kTextGestureDrop, kTextGestureDropDoes},
};

}  // namespace

// Spans over static arrays, so they stay valid for the whole run of the program.
std::span<const ViewerKey> ViewerKeys() { return kKeys; }
std::span<const ViewerGesture> ViewerGestures() { return kGestures; }

}  // namespace vx
