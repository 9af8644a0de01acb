#pragma once
// The program's texts: every text under id N in Japanese and under N + 1000 in
// English. Kept as UTF-8 in the source; offered as CP932 bytes, the encoding
// in which header names and settings are compared.
#include <string>
#include <string_view>

namespace vx {

// Ids of the texts in the Japanese half; kEnglish above each is its English
// form.
enum TextId : int {
    kEnglish = 1000,
    kTextWaveWindowTitle = 2,
    kTextSettingWindowTitle = 3,
    kTextBrowseFolders = 4,
    kTextChooseFolder = 13,
    kTextOpen = 15,
    kTextExit = 17,
    kTextDisplaySetting = 19,
    kTextCancel = 22,
    kTextOk = 23,
    kTextMenu = 24,
    // The weld metrics panel and the analysis settings.
    kTextMetricsTitle = 700,
    kTextArcTime = 701,  // then the other panel rows, in panel order, to 708
    kTextEstimateNote = 709,
    kTextEstimateExplained = 710,
    kTextAnalysisSettings = 711,
    kTextArcThreshold = 712,  // then the other parameters, in file order, to 716
    kTextZeroUnknown = 717,
    kTextAboveZero = 718,
    kTextZeroOrMore = 719,
    kTextFraction = 720,
    // The folder overview and the limits dialog.
    kTextOverviewTitle = 800,
    kTextOverviewButton = 801,
    kTextLimitsButton = 802,
    kTextExportCsv = 803,
    kTextTrend = 804,
    kTextColumnNumber = 805,  // then the table's columns to gaps, 815, and the result, 816
    kTextPass = 817,
    kTextFail = 818,
    kTextUnreadable = 819,
    kTextNotDrawn = 820,
    kTextLimitTip = 821,
    kTextNoValueTip = 822,
    kTextMeasuring = 823,
    kTextFilled = 824,
    kTextCancelled = 825,
    kTextNoFolder = 826,
    kTextLimitsTitle = 827,
    kTextFromSelection = 828,
    kTextNumberOrEmpty = 829,
    kTextMaxBelowMin = 830,
    kTextLimitArcTime = 831,  // then the other limits, in file order, to 842
    kTextExportFailed = 843,
    kTextCsvFilter = 844,
    kTextFromSelectionTip = 845,
    // The cursor range A..B in the metrics panel.
    kTextRangeTitle = 721,
    kTextRangeCursors = 722,
    kTextRangeSpan = 723,
    kTextStatMean = 724,  // then min, max and rms, to 727
    kTextRangeNote = 728,
    kTextRangeNoteExplained = 729,
    // The help window: what each key does, then the mouse gestures as pairs
    // of gesture and effect.
    kTextHelpTitle = 740,
    kTextHelpClose = 741,
    kTextHelpKeyHeading = 742,
    kTextHelpMouseHeading = 743,
    kTextHelpZoomIn = 744,
    kTextHelpZoomOut = 745,
    kTextHelpPanLeft = 746,
    kTextHelpPanRight = 747,
    kTextHelpHome = 748,
    kTextHelpFit = 749,
    kTextHelpCursorA = 750,
    kTextHelpCursorB = 751,
    kTextHelpClearCursors = 752,
    kTextHelpNextFile = 753,
    kTextHelpPrevFile = 754,
    kTextHelpFirstFile = 755,
    kTextHelpLastFile = 756,
    kTextHelpOpen = 757,
    kTextHelpDisplaySettings = 758,
    kTextHelpExit = 759,
    kTextHelpHelp = 760,
    kTextHelpOverview = 761,
    kTextHelpFollow = 762,
    kTextHelpReference = 763,
    kTextGestureWheel = 770,
    kTextGestureWheelDoes = 771,
    kTextGestureBand = 772,
    kTextGestureBandDoes = 773,
    kTextGesturePan = 774,
    kTextGesturePanDoes = 775,
    kTextGestureClick = 776,
    kTextGestureClickDoes = 777,
    kTextGestureClickB = 778,
    kTextGestureClickBDoes = 779,
    kTextGestureDoubleClick = 780,
    kTextGestureDoubleClickDoes = 781,
    kTextGestureDrop = 782,
    kTextGestureDropDoes = 783,
    // Pictures and data that leave the window.
    kTextCopyPicture = 900,
    kTextSavePicture = 901,
    kTextExportData = 902,
    kTextPictureFilter = 903,
    kTextPictureFailed = 904,
    kTextExportTitle = 905,
    // The selected file could not be drawn: its name (%1) and the drawn one's (%2).
    kTextNotReadShowing = 906,
    kTextNotRead = 907,
    // The display-settings dialog's choice to show each weld whole.
    kTextFitEachWeld = 908,
    // Following the open folder: the check box, the count of failing welds
    // since the folder was opened (%1).
    kTextFollow = 909,
    kTextFailingCount = 910,
    // The reference weld in the folder overview: its column, teaching one
    // from the selected welds, why a weld cannot be taught from (in the
    // order of TeachProblem), and the reference the rows are judged against.
    kTextColumnRefOutside = 911,
    kTextTeachButton = 912,
    kTextTeachNoSelection = 913,
    kTextTeachRefused = 914,
    kTextTeachUnreadable = 915,  // then not a wave file, no current, no arc, to 918
    kTextReferenceWriteFailed = 919,
    kTextReferenceInUse = 920,
    kTextReferenceUnread = 921,
    // The reference band in the main window: the check box, the heading of
    // the share outside and its tip, the tips without a reference and with
    // one that cannot be read (%1 why).
    kTextReference = 930,
    kTextOutsidePct = 931,
    kTextOutsideExplained = 932,
    kTextNoReference = 933,
    kTextReferenceUnreadable = 934,
    // A report's weld page: the heading of the figures against the
    // reference, the share outside by quantity (936..938), the arc time's
    // difference from the reference's.
    kTextReferenceTitle = 935,
    kTextOutsideCurrent = 936,
    kTextArcTimeDiff = 939,
    // The folder overview's stored welds: the source choice, the range of
    // days and the folder pattern, the trend's axis, the date, what the
    // reading says (a bad day %1, the store's trouble %1, rows that make no
    // record %1).
    kTextSourceFolder = 940,
    kTextSourceStored = 941,
    kTextFromDay = 942,
    kTextToDay = 943,
    kTextFolderPattern = 944,
    kTextShowStored = 945,
    kTextOverNumber = 946,
    kTextOverDate = 947,
    kTextDate = 948,
    kTextReadingStore = 949,
    kTextNotADay = 950,
    kTextDaysReversed = 951,
    kTextNothingStored = 952,
    kTextStoreUnreadable = 953,
    kTextRowsNoRecord = 954,
    kTextStoredTitle = 956,
    // The overview's chosen folders: the source choice, adding a folder,
    // clearing the choice, how many are chosen (%1), what to do with none
    // chosen, and the folders that list no weld (%1).
    kTextSourceChosen = 958,
    kTextAddFolder = 959,
    kTextClearFolders = 960,
    kTextFoldersChosen = 961,
    kTextChooseFolders = 962,
    kTextFoldersUnlisted = 963,
    // Quantity names as the Japanese headers write them; 856..861 are the
    // same six with the languages swapped.
    kTextCurrentSet = 850,
    kTextCurrentActual = 851,
    kTextVoltageSet = 852,
    kTextVoltageActual = 853,
    kTextFeedingSet = 854,
    kTextFeedingActual = 855,
    kTextUnitAmpere = 865,
    kTextUnitVolt = 866,
    kTextUnitMeterPerMinute = 867,
    kTextScaleTab = 870,
    kTextOverlayTab = 871,
    kTextMinimum = 880,
    kTextMaximum = 881,
    kTextTime = 882,
    kTextCurrent = 883,
    kTextVoltage = 884,
    kTextWireFeedSpeed = 885,
    kTextInitialValues = 886,
    kTextRangeChoice = 891,
    kTextRangeDash = 892,
    kTextIndependentChoice = 893,
    kTextOverlayWaves = 895,
    kTextGraphFailed = 955,
    kTextScaleMaxBelowMin = 957,
    kTextFileOpenFailed = 964,
    kTextNoFilesInFolder = 965,
};

// CP932 bytes of text `id`; the empty text when the table has no such id.
const std::string& LoadStr(int id);

// The same text as UTF-8, for display.
std::string_view LoadStrUtf8(int id);

}  // namespace vx
