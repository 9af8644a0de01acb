/*
 * Shared state and helpers behind the widget tests. The registry and the three message lists are
 * function-local statics, so any translation unit can use them during static initialisation.
 * MainFixture writes an optional settings file into its own temporary folder and builds the
 * windows with a chooser that records each call and answers from the front of `chooserAnswers`, so
 * `openFolder` queues an answer and then clicks Open. `OnNextModal` has to be armed before the
 * click that opens a modal window, because that click blocks until the window closes.
 */
#include "gui_test.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <array>

#include "common/ui/message_box2.h"
#include "common/ui/qt_text.h"
#include "settings/ui/weld_wave_set.h"

namespace vx::test {

// Built on first call, so a Registrar in another file's static initialiser can append to it
// whatever the initialisation order.
std::vector<RegisteredTest>& Registry() {
    static std::vector<RegisteredTest> r;
    return r;
}

// Each of these returns the same process-wide vector on every call; tests empty ShownErrors in
// init() so one test's entries do not reach the next.
std::vector<QString>& ShownErrors() {
    static std::vector<QString> v;
    return v;
}
std::vector<QString>& StartFailures() {
    static std::vector<QString> v;
    return v;
}
std::vector<int>& ExitRequests() {
    static std::vector<int> v;
    return v;
}

// Polls every 10 ms, which also fires while a modal's own event loop runs. The timer has no parent
// and deletes itself once it has acted or timed out. With the default 5000 ms that is about 500
// polls.
void OnNextModal(std::function<void(QWidget*)> action, int timeoutMs) {
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, action, started, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            // The timer is stopped before the action runs, so a modal that the action opens is not
            // taken by this same watcher.
            action(modal);
        } else if (started->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

void AcceptNextMessage(QString* text, QString* caption) {
    OnNextModal([text, caption](QWidget* w) {
        auto* box = qobject_cast<TFormMessageBox2*>(w);
        // A modal that is not a message box is left open, and the watcher is spent all the same,
        // since it has already stopped.
        if (!box) return;
        if (text) *text = box->MessageText();
        if (caption) *caption = box->windowTitle();
        box->BtnOkMessageBox2->click();
    });
}

QString WriteFile(const QString& dir, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    // Truncate lets a test overwrite an existing file with shorter content; qFatal ends the run
    // rather than let a test go on without its data.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
    return path;
}

// The header is converted to CP932. Column 0 is cast to an integer, so 12.7 becomes 12. The other
// three columns keep 10 significant digits, and with ";" as separator 0.8 becomes "0,8". Only the
// first four values of a row are written, each row ending in CRLF.
QByteArray WaveFile(const QString& timeName, const QStringList& names,
                    const std::vector<std::array<double, 4>>& rows, const char* sep) {
    QByteArray out =
        QByteArray::fromStdString(Utf8ToCp932((timeName + sep + names.join(sep)).toStdString()));
    out += "\r\n";
    for (const auto& r : rows) {
        out += QByteArray::number(static_cast<qint64>(r[0]));
        for (int k = 1; k < 4; ++k) {
            QByteArray v = QByteArray::number(r[k], 'g', 10);
            if (QByteArray(sep) == ";") v.replace('.', ',');
            out += sep + v;
        }
        out += "\r\n";
    }
    return out;
}

MainFixture::MainFixture(const QString& iniText) {
    // With empty text no file is written, so the window starts with no settings file at all.
    if (!iniText.isEmpty()) WriteFile(tmp_.path(), "Varmonix.ini", iniText.toUtf8());
    WeldMainOptions options;
    options.settingsPath = ToNativePath(iniPath());
    options.chooser = [this](QWidget*, const QString& caption, const QString& instruction,
                             const std::string& initial) -> std::optional<std::string> {
        lastCaption = caption;
        lastInstruction = instruction;
        chooserInitials.push_back(initial);
        // An empty queue answers nothing, as a cancelled chooser would; `chooserInitials` still
        // counts the call.
        if (chooserAnswers.empty()) return std::nullopt;
        auto answer = chooserAnswers.front();
        chooserAnswers.pop_front();
        return answer;
    };
    windows_ = std::make_unique<AppWindows>(options);
    main().show();
    if (!QTest::qWaitForWindowExposed(&main())) qWarning("main window not exposed");
}

// Members are destroyed in reverse order, so the windows close before `tmp_` removes the folder
// that holds their settings file and logs.
MainFixture::~MainFixture() = default;

QString MainFixture::makeFolder(const QString& name) const {
    QDir(tmp_.path()).mkpath(name);
    return tmp_.filePath(name);
}

void MainFixture::openFolder(const QString& folder) {
    // Queued before the click because the chooser is called from inside the click.
    chooserAnswers.push_back(ToNativePath(folder));
    main().BtnOpen()->click();
}

void OpenWeldFolder(MainFixture& f, int count, const std::function<QByteArray(int n)>& weld) {
    const QString dir = f.makeFolder("log");
    // Names are zero-padded to six digits: n = 12 gives "000012.csv".
    for (int n = 1; n <= count; ++n)
        WriteFile(dir, QString("%1.csv").arg(n, 6, 10, QChar('0')), weld(n));
    f.openFolder(dir);
    QCOMPARE(f.main().CsvFileCount(), count);
    f.main().TimToolTipTimer();
}

}  // namespace vx::test
