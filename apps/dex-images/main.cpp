// Draws the installation's pictures (opening logo, main-window header) into a folder.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>

// The font is set by pixel size, so the output does not depend on screen DPI. The painter keeps
// this font and pen after the call.
static void titulo(QPainter& p, const QRect& r, const QString& t, int px, bool negrito, const QColor& cor, int alinhamento)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(negrito);
    p.setFont(f);
    p.setPen(cor);
    p.drawText(r, alinhamento, t);
}

int main(int argc, char** argv)
{
    // The variable must be set before QGuiApplication is built, since the platform is chosen at
    // construction; this lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: dex-images PASTA\n");
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);

    // The opening logo is a vertical gradient with a translucent circle at the upper right, three
    // lines of text and a dark band.
    QImage abertura(402, 322, QImage::Format_RGB32);
    {
        // Each painter lives in its own block, so painting has ended before the image is saved.
        QPainter p(&abertura);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, 322);
        g.setColorAt(0, QColor(0, 61, 122));
        g.setColorAt(1, QColor(0, 120, 170));
        p.fillRect(abertura.rect(), g);
        p.setBrush(QColor(255, 255, 255, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(330, 60), 120, 120);
        titulo(p, QRect(20, 70, 362, 50), QStringLiteral("Pró-Quorel Professor"), 30, true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
        titulo(p, QRect(20, 118, 362, 24), QStringLiteral("versão 2.5"), 16, false, QColor(220, 235, 255), Qt::AlignLeft | Qt::AlignVCenter);
        titulo(p, QRect(20, 170, 362, 24), QStringLiteral("Exportação para Pós-Graduação"), 15, false, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
        // The band starts at 268 and is 54 high, and 268 + 54 = 322, so it reaches the image's
        // bottom edge.
        p.fillRect(QRect(0, 268, 402, 54), QColor(0, 40, 80));
    }
    // In the header, the title is right-aligned in a 740-wide rectangle, which leaves a 20-pixel
    // margin on the right of the 760-wide image.
    QImage cabecalho(760, 88, QImage::Format_RGB32);
    {
        QPainter p(&cabecalho);
        QLinearGradient g(0, 0, 760, 0);
        g.setColorAt(0, QColor(235, 242, 250));
        g.setColorAt(1, QColor(200, 220, 240));
        p.fillRect(cabecalho.rect(), g);
        titulo(p, QRect(0, 0, 740, 88), QStringLiteral("Pró-Quorel Professor"), 22, true, QColor(0, 61, 122), Qt::AlignRight | Qt::AlignVCenter);
    }
    // The header is saved only if the logo saved, and either failure gives exit code 1.
    const bool ok = abertura.save(pasta + QStringLiteral("/LogoAberturaDex.bmp"), "BMP")
        && cabecalho.save(pasta + QStringLiteral("/LogoTelaPrincipalDex.bmp"), "BMP");
    if (!ok) std::fprintf(stderr, "dex-images: não foi possível gravar em %s\n", argv[1]);
    return ok ? 0 : 1;
}
