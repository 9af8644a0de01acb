#pragma once
// The varmonix program run as a process, the way a script on a server runs it.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <map>
#include <vector>

namespace vx::test {

inline QString Varmonix() { return QStringLiteral(VX_VARMONIX_BIN); }

// Runs `program` without a display and without a platform chosen for it, in
// `workDir` when given; its exit status, -1 when it crashed or hung.
inline int RunProgramAt(const QString& program, const QStringList& args, QByteArray* err = nullptr,
                        const QString& workDir = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    p.start(program, args);
    if (!p.waitForFinished(120000)) return -1;
    if (err) *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The program of this build, run as RunProgramAt runs it.
inline int RunProgram(const QStringList& args, QByteArray* err = nullptr) {
    return RunProgramAt(Varmonix(), args, err);
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The pages of a PDF as its page objects say.
inline qsizetype PdfPages(const QByteArray& pdf) {
    return pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ") +
           pdf.count("/Type /Page/") + pdf.count("/Type /Page>");
}

namespace pdf_text {

// Object number to its bytes, as far as the next object.
inline std::map<int, QByteArray> Objects(const QByteArray& pdf) {
    static const QRegularExpression start(QStringLiteral("(?:^|\\n)(\\d+) 0 obj"));
    const QString latin = QString::fromLatin1(pdf);
    std::vector<std::pair<int, qsizetype>> at;
    for (auto it = start.globalMatch(latin); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        at.emplace_back(m.captured(1).toInt(), m.capturedEnd());
    }
    std::map<int, QByteArray> objects;
    for (size_t i = 0; i < at.size(); ++i) {
        const qsizetype end = i + 1 < at.size() ? at[i + 1].second : pdf.size();
        objects[at[i].first] = pdf.mid(at[i].second, end - at[i].second);
    }
    return objects;
}

// The stream of an object, inflated when it is compressed.
inline QByteArray Stream(const QByteArray& object) {
    qsizetype from = object.indexOf("stream");
    if (from < 0) return {};
    from += 6;
    if (object.mid(from, 2) == "\r\n")
        from += 2;
    else if (object.mid(from, 1) == "\n")
        from += 1;
    const QByteArray data = object.mid(from, object.lastIndexOf("endstream") - from);
    if (!object.left(from).contains("/FlateDecode")) return data;
    // qUncompress wants the size first; it grows its buffer when it is more.
    QByteArray sized("\x00\x10\x00\x00", 4);
    return qUncompress(sized + data);
}

// A font's glyphs to their text, by its ToUnicode map.
inline std::map<uint, QString> GlyphTexts(const QByteArray& cmap) {
    std::map<uint, QString> glyphs;
    const QString text = QString::fromLatin1(cmap);
    const auto unicode = [](const QString& hex) {
        QString s;
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
            s += QChar(hex.mid(i, 4).toUShort(nullptr, 16));
        return s;
    };
    static const QRegularExpression range(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    static const QRegularExpression sections(
        QStringLiteral("beginbf(range|char)(.*?)endbf(?:range|char)"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto s = sections.globalMatch(text); s.hasNext();) {
        const QRegularExpressionMatch section = s.next();
        if (section.captured(1) == QLatin1String("char")) {
            QStringList pair;
            for (auto h = hex.globalMatch(section.captured(2)); h.hasNext();)
                pair << h.next().captured(1);
            for (qsizetype i = 0; i + 1 < pair.size(); i += 2)
                glyphs[pair[i].toUInt(nullptr, 16)] = unicode(pair[i + 1]);
            continue;
        }
        for (auto r = range.globalMatch(section.captured(2)); r.hasNext();) {
            const QRegularExpressionMatch m = r.next();
            const uint lo = m.captured(1).toUInt(nullptr, 16),
                       hi = m.captured(2).toUInt(nullptr, 16);
            const QString to = m.captured(3);
            if (to.startsWith('[')) {
                uint g = lo;
                for (auto h = hex.globalMatch(to); h.hasNext() && g <= hi; ++g)
                    glyphs[g] = unicode(h.next().captured(1));
            } else {
                const QString first = unicode(to.mid(1, to.size() - 2));
                for (uint g = lo; g <= hi && !first.isEmpty(); ++g)
                    glyphs[g] =
                        first.left(first.size() - 1) + QChar(first.back().unicode() + (g - lo));
            }
        }
    }
    return glyphs;
}

}  // namespace pdf_text

// The text of each page of a PDF the program wrote, as runs: each text the
// program drew (a bold one twice, as Qt's writer fakes bold), in drawing
// order. Reads what Qt's writer writes: a glyph a "<hex> Tj", a run from one
// "Tm" to the next, the glyphs' text in the font's ToUnicode map.
inline std::vector<QStringList> PdfPageTexts(const QByteArray& pdf) {
    using namespace pdf_text;
    const std::map<int, QByteArray> objects = Objects(pdf);
    const auto object = [&](int n) {
        const auto it = objects.find(n);
        return it == objects.end() ? QByteArray() : it->second;
    };
    static const QRegularExpression fontRef(QStringLiteral("/(F\\d+) (\\d+) 0 R"));
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    static const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
    static const QRegularExpression page(QStringLiteral("/Type /Page[\\s/>]"));
    static const QRegularExpression op(
        QStringLiteral("/(F\\d+)\\s+[-\\d.]+\\s+Tf|\\bTm\\b|<([0-9A-Fa-f]*)>\\s*Tj|\\bET\\b"));
    std::map<QString, std::map<uint, QString>> fonts;
    for (auto it = fontRef.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (fonts.count(m.captured(1))) continue;
        const QRegularExpressionMatch map =
            toUnicode.match(QString::fromLatin1(object(m.captured(2).toInt())));
        if (map.hasMatch())
            fonts[m.captured(1)] = GlyphTexts(Stream(object(map.captured(1).toInt())));
    }
    std::vector<QStringList> pages;
    for (const auto& [number, bytes] : objects) {
        const qsizetype stream = bytes.indexOf("stream");
        const QString latin = QString::fromLatin1(stream < 0 ? bytes : bytes.left(stream));
        const QRegularExpressionMatch c = contents.match(latin);
        if (!page.match(latin).hasMatch() || !c.hasMatch()) continue;
        QStringList runs;
        QString run, font;
        const QString content = QString::fromLatin1(Stream(object(c.captured(1).toInt())));
        for (auto it = op.globalMatch(content); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedLength(1) > 0) {
                font = m.captured(1);
            } else if (m.capturedStart(2) >= 0) {
                const QString glyphs = m.captured(2);
                for (qsizetype i = 0; i + 4 <= glyphs.size(); i += 4) {
                    const auto& map = fonts[font];
                    const auto g = map.find(glyphs.mid(i, 4).toUInt(nullptr, 16));
                    run += g == map.end() ? QStringLiteral("?") : g->second;
                }
            } else if (!run.isEmpty()) {
                runs << run;
                run.clear();
            }
        }
        pages.push_back(runs);
    }
    return pages;
}

}  // namespace vx::test
