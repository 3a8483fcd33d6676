// Renders the program's images with QPainter: 32 x 32 px on a transparent
// background, dark blue-grey strokes with lighter fills, so that they read on
// light and dark tool bars alike.
//   render-kaviewicons <source folder>
// writes application/icons/*.png and framework/hlicons/{refresh.png,devifaces/*.png}.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>

#include <functional>

namespace {

constexpr int size = 32;
const QColor stroke(0x2f, 0x4a, 0x6d);
const QColor fill(0x5b, 0x8d, 0xc9);
const QColor light(0xdc, 0xe8, 0xf5);
const QColor green(0x2e, 0x9d, 0x4f);
const QColor red(0xc8, 0x32, 0x2c);
const QColor gold(0xd9, 0xa4, 0x1e);

using Drawing = std::function<void(QPainter &)>;

QImage render(const Drawing &draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

QPen pen(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A filled arrow head (or any triangle) with a thin outline.
void drawHead(QPainter &p, const QPolygonF &corners, qreal outline, const QColor &color)
{
    p.setPen(pen(stroke, outline));
    p.setBrush(color);
    p.drawPolygon(corners);
}

// One period and a half of a sine between x0 and x1 around the line y.
QPainterPath sine(qreal x0, qreal x1, qreal y, qreal amplitude, qreal periods)
{
    QPainterPath path;
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        const qreal t = qreal(i) / steps;
        const QPointF point(x0 + t * (x1 - x0), y - amplitude * qSin(2 * M_PI * periods * t));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

// A globe with a magnifying glass before it: looking for modules.
void netBrowse(QPainter &p)
{
    const QRectF globe(2, 2, 22, 22);
    p.setPen(pen(stroke, 1.6));
    p.setBrush(light);
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(8, 2, 10, 22));
    p.drawLine(QPointF(2, 13), QPointF(24, 13));
    p.drawLine(QPointF(4.5, 7.5), QPointF(21.5, 7.5));
    p.drawLine(QPointF(4.5, 18.5), QPointF(21.5, 18.5));
    p.setPen(pen(stroke, 4));
    p.drawLine(QPointF(24.5, 24.5), QPointF(29.5, 29.5));
    p.setPen(pen(stroke, 2));
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawEllipse(QRectF(14, 14, 12, 12));
}

// A sine over its axes.
void waveforms(QPainter &p)
{
    p.setPen(pen(stroke, 1.6));
    p.setBrush(light);
    p.drawRoundedRect(QRectF(1.5, 3.5, 29, 25), 3, 3);
    p.setPen(pen(QColor(0x8a, 0xa0, 0xb8), 1));
    p.drawLine(QPointF(4, 16), QPointF(28, 16));
    p.drawLine(QPointF(5, 6), QPointF(5, 26));
    p.setPen(pen(fill.darker(130), 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sine(5, 28, 16, 8, 1.5));
}

// A plug pulled from its socket, with a red break between them.
void disconnect(QPainter &p)
{
    p.setPen(pen(stroke, 1.6));
    p.setBrush(fill);
    // Plug body with its two pins, on the left.
    p.drawRoundedRect(QRectF(3, 10, 9, 12), 2, 2);
    p.drawLine(QPointF(12, 13), QPointF(16, 13));
    p.drawLine(QPointF(12, 19), QPointF(16, 19));
    p.setPen(pen(stroke, 2.4));
    p.drawLine(QPointF(0.5, 16), QPointF(3, 16));
    // Socket on the right.
    p.setPen(pen(stroke, 1.6));
    p.setBrush(light);
    p.drawRoundedRect(QRectF(20, 10, 9, 12), 2, 2);
    p.setPen(pen(stroke, 2.4));
    p.drawLine(QPointF(29, 16), QPointF(31.5, 16));
    // The break.
    p.setPen(pen(red, 2.6));
    p.drawLine(QPointF(15, 28), QPointF(21, 4));
}

// A monitor with a pulse line: what the module says about its own health.
void diagnostic(QPainter &p)
{
    p.setPen(pen(stroke, 1.6));
    p.setBrush(light);
    p.drawRoundedRect(QRectF(2, 3, 28, 21), 3, 3);
    p.setBrush(stroke);
    p.drawRect(QRectF(12, 24, 8, 3));
    p.drawRoundedRect(QRectF(8, 27, 16, 2.5), 1, 1);
    QPainterPath pulse;
    pulse.moveTo(4, 14);
    pulse.lineTo(10, 14);
    pulse.lineTo(12.5, 7);
    pulse.lineTo(16, 21);
    pulse.lineTo(19, 11);
    pulse.lineTo(21, 14);
    pulse.lineTo(28, 14);
    p.setPen(pen(green, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pulse);
}

// A sine running into an arrow: samples streaming in.
void acqStream(QPainter &p)
{
    p.setPen(pen(fill.darker(130), 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sine(2, 21, 16, 7, 1.5));
    drawHead(p, QPolygonF({{31, 16}, {22, 8}, {22, 24}}), 1.4, green);
}

// A circle of arrow, open at the top right, its head turning clockwise.
void refresh(QPainter &p)
{
    const QRectF ring(5, 5, 22, 22);
    p.setPen(pen(stroke, 3.4));
    p.setBrush(Qt::NoBrush);
    p.drawArc(ring, 80 * 16, 300 * 16);
    drawHead(p, QPolygonF({{14, 0.5}, {22.5, 6}, {14, 11.5}}), 1.2, fill);
}

// The USB trident: a stem with a round end, a branch with a square end
// and an arrow at the top.
void usb(QPainter &p)
{
    p.setPen(pen(stroke, 2.2));
    p.setBrush(stroke);
    p.drawLine(QPointF(16, 6), QPointF(16, 25));
    QPainterPath arrow;
    arrow.moveTo(16, 1.5);
    arrow.lineTo(20, 7.5);
    arrow.lineTo(12, 7.5);
    arrow.closeSubpath();
    p.drawPath(arrow);
    p.drawEllipse(QPointF(16, 27), 3.2, 3.2);
    p.setBrush(Qt::NoBrush);
    QPainterPath left;
    left.moveTo(16, 20);
    left.lineTo(8, 15);
    left.lineTo(8, 11);
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(16, 17);
    right.lineTo(24, 12);
    right.lineTo(24, 9);
    p.drawPath(right);
    p.setBrush(fill);
    p.drawEllipse(QPointF(8, 9.5), 2.3, 2.3);
    p.drawRect(QRectF(22, 5, 4, 4));
}

// An expansion card with its row of gold contacts.
void pci(QPainter &p)
{
    p.setPen(pen(stroke, 1.6));
    p.setBrush(QColor(0x4f, 0x9a, 0x6a));
    QPainterPath board;
    board.moveTo(2, 5);
    board.lineTo(30, 5);
    board.lineTo(30, 23);
    board.lineTo(2, 23);
    board.closeSubpath();
    p.drawPath(board);
    p.setBrush(QColor(0x22, 0x2b, 0x33));
    p.drawRect(QRectF(7, 9, 9, 9));
    p.setBrush(light);
    p.drawRect(QRectF(19, 9, 7, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    for (int i = 0; i < 7; ++i)
        p.drawRect(QRectF(4 + 3.6 * i, 23.5, 2.2, 5));
}

// An RJ45 socket seen from the front, its contacts at the top.
void ethernet(QPainter &p)
{
    QPainterPath socket;
    socket.moveTo(3, 4);
    socket.lineTo(29, 4);
    socket.lineTo(29, 22);
    socket.lineTo(22, 22);
    socket.lineTo(22, 27);
    socket.lineTo(10, 27);
    socket.lineTo(10, 22);
    socket.lineTo(3, 22);
    socket.closeSubpath();
    p.setPen(pen(stroke, 1.8));
    p.setBrush(light);
    p.drawPath(socket);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    for (int i = 0; i < 8; ++i)
        p.drawRect(QRectF(6.5 + 2.6 * i, 6.5, 1.5, 6));
    p.setBrush(fill);
    p.drawRect(QRectF(12, 22.5, 8, 3));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const struct
    {
        const char *path;
        Drawing draw;
    } icons[] = {
            {"application/icons/netbrowse.png", netBrowse},
            {"application/icons/waveforms.png", waveforms},
            {"application/icons/disconnect.png", disconnect},
            {"application/icons/diagnostic.png", diagnostic},
            {"application/icons/acqstream.png", acqStream},
            {"framework/hlicons/refresh.png", refresh},
            {"framework/hlicons/devifaces/usb.png", usb},
            {"framework/hlicons/devifaces/pci.png", pci},
            {"framework/hlicons/devifaces/ethernet.png", ethernet},
    };
    QTextStream out(stdout);
    int status = 0;
    for (const auto &icon : icons) {
        const QString path = root.filePath(QLatin1String(icon.path));
        const bool ok = root.mkpath(QFileInfo(path).path()) && render(icon.draw).save(path, "PNG");
        out << (ok ? "wrote " : "failed ") << path << '\n';
        if (!ok)
            status = 1;
    }
    return status;
}
