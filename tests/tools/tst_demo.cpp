// tools/demo as someone without a display runs it: the script makes its own
// namespaces, two simulated modules and a virtual display, the program's
// scripted user chooses both modules, and the pictures it leaves in the
// build folder show the program at work.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <unistd.h>

namespace {

// The areas of the picture that hold lit green lamps, as boxes, split
// where a band of at least minGap pixels holds none.
QList<QRect> greenLampAreas(const QImage &image, int minGap)
{
    QList<QRect> areas;
    int lastGreen = -minGap - 1;
    for (int x = 0; x < image.width(); ++x) {
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 200 && c.red() < 80 && c.blue() < 80) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        if (top < 0)
            continue;
        const QRect here(x, top, 1, bottom - top + 1);
        if (x - lastGreen > minGap)
            areas.append(here);
        else
            areas.last() = areas.last().united(here);
        lastGreen = x;
    }
    return areas;
}

} // namespace

class tst_Demo : public QObject
{
    Q_OBJECT

private slots:
    void withoutDisplayPicturesTheProgramAtWork();
};

void tst_Demo::withoutDisplayPicturesTheProgramAtWork()
{
    if (::geteuid() != 0)
        QFAIL("the demo makes network namespaces: run as root");
    const QString source = qEnvironmentVariable("KA_SOURCE_DIR");
    const QString build = qEnvironmentVariable("KA_BINARY_DIR");
    QVERIFY(!source.isEmpty() && !build.isEmpty());
    const QString columns = build + QStringLiteral("/demo.png");
    const QString wave = build + QStringLiteral("/demo-waveforms.png");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        env.remove(QLatin1String(name));
    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.setProcessChannelMode(QProcess::SeparateChannels);
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    // The demo keeps to its own limit for every step; a busy machine gets
    // the whole of it.
    constexpr int demoSeconds = 150;
    demo.start(source + QStringLiteral("/tools/demo"),
               {QStringLiteral("--build"), build, QStringLiteral("--seconds"),
                QString::number(demoSeconds)});
    QVERIFY2(demo.waitForStarted(10000), qPrintable(demo.errorString()));
    QVERIFY2(demo.waitForFinished((demoSeconds + 60) * 1000), "the demo did not end");
    const QString out = QString::fromLocal8Bit(demo.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(demo.readAllStandardError());
    QVERIFY2(demo.exitStatus() == QProcess::NormalExit && demo.exitCode() == 0,
             qPrintable(out + err.right(4000)));

    // The scripted user said what it saw before it took each picture.
    const QRegularExpression columnsLine(
            QStringLiteral(
                    "^demo: picture of 2 columns with live values saved as (.+?) \\((.+)\\)$"),
            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch seen = columnsLine.match(out);
    QVERIFY2(seen.hasMatch(), qPrintable(out));
    QCOMPARE(seen.captured(1), columns);
    for (const char *module : {"(Tessal-ACIN 000123): ", "(NOLA PXIN 000456): "}) {
        const QRegularExpression values(QRegularExpression::escape(QLatin1String(module))
                                        + QStringLiteral("([1-9][0-9]*) values"));
        QVERIFY2(values.match(seen.captured(2)).hasMatch(), qPrintable(seen.captured(2)));
    }
    const QRegularExpression waveLine(
            QStringLiteral("^demo: picture of the waveform window with one frame of 20 ms saved "
                           "as (.+?) \\((.+)\\)$"),
            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch shown = waveLine.match(out);
    QVERIFY2(shown.hasMatch(), qPrintable(out));
    QCOMPARE(shown.captured(1), wave);
    // Each module's own tone, as the results table under the curves shows
    // it: two curves, told apart by frequency and by height.
    struct Tone
    {
        const char *module;
        double hz;
        double volts;
    };
    for (const Tone &tone :
         {Tone{"(Tessal-ACIN 000123): ", 500, 15}, Tone{"(NOLA PXIN 000456): ", 2000, 6}}) {
        const QRegularExpression figures(QRegularExpression::escape(QLatin1String(tone.module))
                                         + QStringLiteral("([0-9,.]+) Hz, ([0-9,.]+) V"));
        const QRegularExpressionMatch m = figures.match(shown.captured(2));
        QVERIFY2(m.hasMatch(), qPrintable(shown.captured(2)));
        const auto number = [](QString text) {
            return text.remove(QLatin1Char(',')).toDouble();
        };
        const QString what = QLatin1String(tone.module) + m.captured(1) + QStringLiteral(" Hz, ")
                + m.captured(2) + QStringLiteral(" V");
        QVERIFY2(qAbs(number(m.captured(1)) - tone.hz) < 0.01 * tone.hz, qPrintable(what));
        QVERIFY2(qAbs(number(m.captured(2)) - tone.volts) < 0.01 * tone.volts, qPrintable(what));
    }

    for (const QString &path : {columns, wave}) {
        const QFileInfo file(path);
        QVERIFY2(file.exists() && file.lastModified() >= started, qPrintable(path));
        const QImage image(path);
        QCOMPARE(image.size(), QSize(1600, 1000));
        // The window has the whole screen: none of the bare screen's black
        // shows in a corner.
        for (const QPoint &corner :
             {QPoint(0, 0), QPoint(1599, 0), QPoint(0, 999), QPoint(1599, 999)}) {
            QVERIFY2(image.pixelColor(corner) != QColor(Qt::black),
                     qPrintable(QStringLiteral("%1 at %2, %3")
                                        .arg(path)
                                        .arg(corner.x())
                                        .arg(corner.y())));
        }
    }
    // Two tables of lit lamps side by side (the lamps of the headers and time lines are low
    // areas of their own).
    int tables = 0;
    for (const QRect &area : greenLampAreas(QImage(columns), 40)) {
        if (area.height() > 200)
            ++tables;
    }
    QCOMPARE(tables, 2);
}

QTEST_GUILESS_MAIN(tst_Demo)
#include "tst_demo.moc"
