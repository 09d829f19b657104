// dex-pack: packs files into an archive of the module's own kind (used by the build for the
// bundled sample's session backup).
#include "components/utkvCompress.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: dex-pack ARQUIVO ARQUIVOS...\n");
        return 2;
    }
    try {
        TtkvCompress::Compacta(args[0], args.mid(1));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dex-pack: %s\n", plat::exceptionText(e).toUtf8().constData());
        return 1;
    }
    return 0;
}
