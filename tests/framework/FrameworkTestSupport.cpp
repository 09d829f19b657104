#include "FrameworkTestSupport.h"

namespace fwtest {

int TfTestePasta::vivas = 0;
int TfTesteArvore::vivas = 0;

QByteArray em1252(const QString& s)
{
    // The test texts use Latin-1 letters only, whose codes Windows-1252 shares.
    return s.toLatin1();
}

} // namespace fwtest
