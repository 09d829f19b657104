#pragma once
// Unpacking of the module's archives into a folder: the reference archive
// "ProQuorelProfessor.cfg" at every session start, and the session backup (".b1") when the
// professor resumes an interrupted session. The archive formats belong to the
// file-generation unit, which installs its unpacker here at start-up; until one is
// installed there is nothing to unpack and the calls do nothing.
//
//   DefineDescompactador([](const QString& arquivo, const QString& pasta, bool semCaminhos,
//                           const TFiltroNomes& aceita) {
//       ...expand every file of `arquivo` that `aceita` takes into `pasta`...
//   });
//   DescompactaArquivo(Ambiente().arquivoBackupSessao, Ambiente().pastaSessao, true);
//   DescompactaArquivo(Ambiente().arquivoReferencia, Ambiente().pastaTabelas, true, NomeDoArquivoReferencia);
#include <QString>
#include <functional>

// Which files of an archive are unpacked, by bare name; empty: every regular file.
using TFiltroNomes = std::function<bool(const QString& nome)>;

// Unpacks every file of `arquivoOrigem` that `aceita` takes into `pastaDestino` (created as
// needed, existing files overwritten); with `semCaminhos` the stored folder names are dropped.
// Raises (plat::Exception) when the archive cannot be read or is of an unknown kind, and then
// nothing of it was written.
using TDescompactador = std::function<void(const QString& arquivoOrigem, const QString& pastaDestino, bool semCaminhos,
                                           const TFiltroNomes& aceita)>;

// Installs the unpacker and returns the previous one; an empty one restores the default
// (nothing to unpack).
TDescompactador DefineDescompactador(TDescompactador descompactador);
bool DescompactadorInstalado();

// Runs the installed unpacker; without one nothing happens.
void DescompactaArquivo(const QString& arquivoOrigem, const QString& pastaDestino, bool semCaminhos,
                        const TFiltroNomes& aceita = {});
