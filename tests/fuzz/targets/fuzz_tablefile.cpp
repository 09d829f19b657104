// libFuzzer target: see fuzz::TabelaArquivo in tests/fuzz/FuzzEntries.h.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::TabelaArquivo(data, size);
    return 0;
}
