// The window's loaded-wave model against --dump: both must read every sample
// file alike, and the chart must draw exactly what the model holds.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>

#include "app/dump.h"
#include "common/encoding.h"
#include "common/ui/qt_text.h"
#include "display/ui/wave_chart.h"
#include "gui_test.h"

namespace vx::test {

namespace {

using nlohmann::json;

// Runs --dump in-process with the settings path passed both as a command-line argument and as the
// last parameter, then parses only standard output as JSON. Anything written to err is dropped, so
// a failing dump shows up as a JSON parse exception or as missing keys in the caller.
json DumpOf(const std::string& path, const std::string& settings) {
    std::ostringstream out, err;
    RunDump({"--dump", "--settings", settings, path}, out, err, settings);
    return json::parse(out.str());
}

// The dump's samples (file order) in the model's order: by time, equal times
// in file order.
std::vector<std::array<double, 4>> InTimeOrder(const json& samples) {
    // Each sample is a four-element array read as time, then y1, y2 and y3, matching the model's
    // four sample arrays.
    std::vector<std::array<double, 4>> rows;
    for (const json& s : samples)
        rows.push_back(
            {s[0].get<double>(), s[1].get<double>(), s[2].get<double>(), s[3].get<double>()});
    // The sort is stable, so rows with equal times keep their file order. For example, times 10,
    // 0, 10 become 0, then the first 10, then the second 10.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a[0] < b[0]; });
    return rows;
}

// Compares the window's current wave with the dump of the same file. It checks the layout and
// sample code, then three title labels, three unit labels and eleven scale labels per trace, the
// bottom axis range, and finally every sample and chart point. A failing QCOMPARE returns only
// from this helper, so callers must check QTest::currentTestFailed themselves.
void CompareWithDump(TFormWeldMain& m, const std::string& path, const std::string& settings) {
    const json d = DumpOf(path, settings);
    const LoadedWave& w = m.CurrentWave();
    QVERIFY(w.loaded);
    QCOMPARE(d["layout"].get<int>(), int(w.layout));
    QCOMPARE(d["sample_code"].get<int>(), int(w.sampleCode));
    // k runs over the three traces 0..2, and s over each trace's eleven scale labels 0..10.
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(QString::fromStdString(d["titles"][k].get<std::string>()),
                 m.TitleLabel(k)->text());
        QCOMPARE(QString::fromStdString(d["units"][k].get<std::string>()), m.UnitLabel(k)->text());
        for (int s = 0; s < 11; ++s)
            QCOMPARE(QString::fromStdString(d["axes"]["labels"][k][s].get<std::string>()),
                     m.ScaleLabel(k, s)->text());
    }
    // Element 0 of the dump's time range is the axis minimum and element 1 is its maximum.
    const json& time = d["axes"]["time"];
    QCOMPARE(time[0].get<double>(), m.ChtWave()->BottomAxis().Minimum());
    QCOMPARE(time[1].get<double>(), m.ChtWave()->BottomAxis().Maximum());

    const auto rows = InTimeOrder(d["samples"]);
    // The sizes are compared first, so the loop below never reads past the end of the model's
    // sample arrays.
    QCOMPARE(rows.size(), w.size());
    // Each of the first three series must hold exactly one point per loaded sample.
    for (int k = 0; k < 3; ++k) QCOMPARE(m.SeriesAt(k)->Count(), w.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(w.samples.t[i], rows[i][0]);
        QCOMPARE(w.samples.y1[i], rows[i][1]);
        QCOMPARE(w.samples.y2[i], rows[i][2]);
        QCOMPARE(w.samples.y3[i], rows[i][3]);
        // The chart draws the model, trace 3 on trace 1's scale.
        QCOMPARE(m.SeriesAt(0)->XValue(i), w.samples.t[i]);
        QCOMPARE(m.SeriesAt(0)->YValue(i), w.samples.y1[i]);
        QCOMPARE(m.SeriesAt(1)->YValue(i), w.samples.y2[i]);
        // Trace 3 is compared with map3.Map of the raw third column, not with the raw value
        // itself, because it is drawn on trace 1's scale.
        QCOMPARE(m.SeriesAt(2)->YValue(i), w.map3.Map(rows[i][3]));
    }
}

// Copies every *.csv file directly inside `from` into `to`, without going into subfolders.
// QFile::copy does not overwrite an existing file, so two source folders holding the same file
// name make the QVERIFY fail.
void CopyCsvFiles(const QString& from, const QString& to) {
    for (const QString& name : QDir(from).entryList({"*.csv"}, QDir::Files))
        QVERIFY(QFile::copy(from + "/" + name, to + "/" + name));
}

}  // namespace

class ModelTest : public QObject {
    Q_OBJECT
  private slots:
    // init runs before every test function, so errors shown by an earlier test are not counted in
    // this one.
    void init() { ShownErrors().clear(); }

    // Two runs: one with empty settings (the defaults), and one with a custom [SCALE] section
    // written in CRLF lines.
    void windowAndDumpReadEverySampleFileAlike_data() {
        QTest::addColumn<QString>("ini");
        QTest::newRow("defaults") << QString();
        QTest::newRow("scales") << QString(
            "[SCALE]\r\nCURRENT=0,400\r\nVOLTAGE=50,10\r\nWIRESPEED=2,12\r\nTIME=100,5000\r\n");
    }

    void windowAndDumpReadEverySampleFileAlike() {
        QFETCH(QString, ini);
        MainFixture f(ini);
        TFormWeldMain& m = f.main();
        const QString dir = f.makeFolder("log");
        // The repository root is two folder levels above the test-data folder.
        const QString root = QString(VX_TEST_DATA) + "/../..";
        CopyCsvFiles(root + "/examples/datalog", dir);
        // The example logs and the test data land in one folder, so a single folder walk covers
        // both sets of files.
        CopyCsvFiles(QString(VX_TEST_DATA), dir);
        f.openFolder(dir);
        // Both sources together are expected to supply at least 14 files.
        QVERIFY(m.CsvFileCount() >= 14);
        const std::string settings = ToNativePath(f.iniPath());
        // n is the 1-based file number; the file's name is taken from combo box entry n - 1. The
        // first file is already shown after openFolder, so Next is clicked only from the second
        // file on.
        for (int n = 1; n <= m.CsvFileCount(); ++n) {
            if (n > 1) m.BitBtnNext()->click();
            QCOMPARE(m.CsvFileNo(), n);
            const std::string path = ToNativePath(dir + "/" + m.CmbBoxCsvFile()->itemText(n - 1));
            CompareWithDump(m, path, settings);
            // The walk stops at the first mismatch and names that file in a warning, since the
            // failed QCOMPARE only left CompareWithDump.
            if (QTest::currentTestFailed()) {
                qWarning("differs for %s", path.c_str());
                return;
            }
        }
        // Checked only once every file has been compared: no file made the window show an error.
        QVERIFY(ShownErrors().empty());
    }

    // Long files fill the chart and work out their figures on two threads; the
    // second file has as many points, so its points are written over the first's.
    void longFilesDrawAndMeasureAsShortOnesDo() {
        // Writes two files of 150000 rows each, with times 10 ms apart.
        MainFixture f;
        TFormWeldMain& m = f.main();
        const QString dir = f.makeFolder("log");
        for (int n = 1; n <= 2; ++n) {
            std::vector<std::array<double, 4>> rows;
            // For n = 1 and i = 100 the row is {1000, 103, 21, 4}: 100 + 100 % 97, then 20 + (100
            // % 7) x 0.5, then 2 + 1 + 100 % 3.
            for (int i = 0; i < 150000; ++i)
                rows.push_back({10.0 * i, 100.0 * n + i % 97, 20 + i % 7 * 0.5, 2.0 + n + i % 3});
            // The files are named 000001.csv and 000002.csv.
            WriteFile(dir, QStringLiteral("00000%1.csv").arg(n),
                      WaveFile("Time[msec]",
                               {"CurrentSet[A]", "CurrentActual[A]", "VoltageActual[V]"}, rows));
        }
        f.openFolder(dir);
        const std::string settings = ToNativePath(f.iniPath());
        for (int n = 1; n <= 2; ++n) {
            if (n > 1) m.BitBtnNext()->click();
            QCOMPARE(m.CurrentWave().size(), size_t(150000));
            CompareWithDump(m, ToNativePath(dir + QStringLiteral("/00000%1.csv").arg(n)), settings);
            // The expected figures are computed here on the test thread, from the model's own
            // samples, layout and analysis settings. The window's figures must match them.
            const WeldMetrics expected =
                ComputeMetrics(m.CurrentWave().samples, m.CurrentWave().layout, m.Analysis());
            // has_value is checked before the optional is dereferenced below.
            QVERIFY(m.CurrentMetrics().has_value());
            QCOMPARE(m.CurrentMetrics()->count, expected.count);
            QCOMPARE(m.CurrentMetrics()->energyJ, expected.energyJ);
            QCOMPARE(m.CurrentMetrics()->quantity[0]->mean, expected.quantity[0]->mean);
        }
    }

    // The second file is removed after the folder is listed. Next still moves to file number 2,
    // but the failed read must leave the first file's model and chart as they were.
    void aFileThatCannotBeReadKeepsTheModel() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        const QString dir = f.makeFolder("log");
        WriteFile(
            dir, "000001.csv",
            WaveFile("Time[msec]", {"CurrentActual[A]", "VoltageActual[V]", "FeedingActual[m/min]"},
                     {{0, 100, 20, 4}, {10, 110, 21, 5}}));
        WriteFile(
            dir, "000002.csv",
            WaveFile("Time[msec]", {"CurrentActual[A]", "VoltageActual[V]", "FeedingActual[m/min]"},
                     {{0, 1, 2, 3}}));
        f.openFolder(dir);
        QCOMPARE(m.CurrentWave().size(), size_t(2));
        // The file is removed only after openFolder has listed it, so the combo box still names
        // it.
        QVERIFY(QFile::remove(dir + "/000002.csv"));
        m.BitBtnNext()->click();
        QCOMPARE(m.CsvFileNo(), 2);
        QCOMPARE(m.CurrentWave().size(), size_t(2));
        // 110 is the second current value of the first file, so the model is still the first
        // file's.
        QCOMPARE(m.CurrentWave().samples.y1[1], 110.0);
        QCOMPARE(m.SeriesAt(0)->Count(), size_t(2));
    }
};

VX_GUI_TEST(ModelTest);

}  // namespace vx::test

#include "model_test.moc"
