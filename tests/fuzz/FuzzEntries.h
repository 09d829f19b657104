#pragma once
// The entry points of the fuzz targets (tests/fuzz/targets) and of the test that replays
// every kept crash input (tests/fuzz/FuzzRegressionTest.cpp): one function per reader of
// untrusted bytes. Each takes any bytes, must never crash, hang or leak memory, and refuses
// what it cannot read only with the reader's own exceptions (caught here). A fault the entry
// detects itself (a round trip that changes the data) aborts, so that the fuzzer keeps it.
#include <cstddef>
#include <cstdint>

namespace fuzz {

// The table-file reader (plat::tablefile::decode through TClientDataSet::SetData): the bytes
// as they are, and the same bytes with the header's sizes and hashes made to match, so that
// the decoder's structure checks are reached; an accepted table is walked row by row in
// every declared order and written again, and the second reading must give the same bytes.
void TabelaArquivo(const std::uint8_t* dados, std::size_t tamanho);

// The archive reader (utkvCompress): the bytes as an archive file, listed, then expanded
// with and without stored folders into a scratch folder.
void ArquivoCompactado(const std::uint8_t* dados, std::size_t tamanho);

// The settings file (plat::SettingsStore): the bytes as the registry file, read through
// every reading call, then written to (which sets a damaged file aside).
void ArquivoConfiguracoes(const std::uint8_t* dados, std::size_t tamanho);

} // namespace fuzz
