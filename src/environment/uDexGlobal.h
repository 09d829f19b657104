#pragma once
// Where the module finds and keeps things: settings keys, installation and session folders,
// the session values every data module reads, date formats and machine texts.
// Folder paths end with '/'.
#include <QString>
#include <QVariant>
#include <array>

#include "platform/Exceptions.h"

DEX_DECLARE_EXCEPTION(ERegistryKeyNull, plat::Exception)
DEX_DECLARE_EXCEPTION(ERegistryValueNull, plat::Exception)
DEX_DECLARE_EXCEPTION(ERegistryErrorOpeningKey, plat::Exception)

// Value types of LeRegistro / GravaRegistro.
enum TTipoRegistro { trBoolean = 0, trInteger = 1, trFloat = 2, trString = 3, trCurrency = 4 };

// Session values: 0 CV identifier, 1 base year, 2 activity sequence, 3 institution code,
// 4 course code, 5 history sequence, 6 function sequence, 7 unused, 8 institution name,
// 9 institution abbreviation, 10 course name, 11 professor's name, 12 agency course code,
// 13 host version text, 14 module version text.
inline constexpr int kDadosSessaoSlots = 15;
// The slots by name; the numbers are part of the stored layout and never change.
enum TSlotSessao : std::size_t {
    sesIdCV = 0,             // NRO_ID_TARQ of the open CV
    sesAnoBase = 1,
    sesSeqAtividade = 2,
    sesCodInstituicao = 3,
    sesCodCurso = 4,
    sesSeqHistorico = 5,
    sesSeqFuncao = 6,
    sesSemVinculo = 7,
    sesNomeInstituicao = 8,
    sesSiglaInstituicao = 9,
    sesNomeCurso = 10,
    sesNomeProfessor = 11,
    sesCodCursoNorva = 12,   // the agency's course code
    sesVersaoHost = 13,
    sesVersaoModulo = 14,
};
extern std::array<QVariant, kDadosSessaoSlots> DadosSessao;

struct TDexAmbiente {
    bool iniciado = false;          // IniciaAmbiente ran
    bool configurado = false;       // IniciaConfiguracao ran
    QString chaveProduto;           // "Vitrum"
    QString caminhoBiblioteca;

    // Registry keys
    QString chaveRaizProduto;       // \SOFTWARE\Vitrum
    QString chaveHost;              // \SOFTWARE\Vitrum\<host program>
    QString chaveConfigHost;
    QString chaveRegistroModulo;    // host key\InterVitrum\Modulos\ProQuorelProfessor.dll
    QString chaveUsuario;
    QString chaveConfigUsuario;
    QString chaveModulo;            // \SOFTWARE\Vitrum\ProQuorelProfessor
    QString chaveConfigModulo;
    QString chaveDialogos;
    QString chaveInterVitrum;
    QString chaveConfigInterVitrum;
    QString chaveServidorModulos;
    QString chaveModuloInterVitrum;
    QString chaveCorreioCurso;      // mail settings of the course

    QString nomeModulo = QStringLiteral("ProQuorelProfessor");
    QString versaoHostRegistro;

    // Folders. The module folder holds the library; the installation's data (tables,
    // pictures, help, configuration) lie beside it, or in its share/ twin in a system
    // installation (pastaDadosInstalacao). The working root (pastaGravacao) is where the
    // working folders live: the data folder of a self-contained installation that can be
    // written, else the user's data folder (nothing is ever written into the installation).
    QString pastaDadosInstalacao, pastaGravacao, pastaOriginais;
    QString pastaModulo, pastaTrabalho, pastaConfiguracoes, pastaBibliotecas, pastaImagens,
        pastaBaseDados, pastaBackup, pastaExportacao, pastaHelp;
    QString pastaTabelas, pastaSessao, nomePastaSessao;
    bool pastaSessaoCriada = false;  // this run created the session folder (CriaPastaSessao)
    QString pastaInterVitrum, pastaModulos;
    QString pastaArquivosComuns, pastaBibliotecasComuns, pastaImagensComuns, pastaTabelasComuns;
    QString pastaInstalacaoHost, pastaBibliotecasHost, pastaTrabalhoHost, pastaConfiguracoesHost;

    // Session files
    QString arquivoCV;              // tables folder + CV identifier + ".bcv"
    QString arquivoReferencia;      // tables folder + "ProQuorelProfessor.cfg"
    QString arquivoBackupSessao;    // tables folder + session folder name + ".b1"
    QString arquivoAjuda;

    // Machine texts
    int codigoSistemaOperacional = 5;
    QString sistemaOperacional;
    QString enderecoIP;
    QString nomeComputador;
    QString descricaoMaquina;
};

TDexAmbiente& Ambiente();

// Process-wide date formats (Qt format strings).
struct TFormatosData {
    QString dataHora = QStringLiteral("dd/MM/yyyy hh:mm:ss");
    QString dataCurta = QStringLiteral("dd/MM/yyyy");
    QString horaLonga = QStringLiteral("hh:mm:ss");
    QString horaCurta = QStringLiteral("hh:mm");
    QChar separadorData = QLatin1Char('/');
    QChar separadorHora = QLatin1Char(':');
};
const TFormatosData& FormatosData();

// Once per process; an empty library path means this library's own file.
void IniciaAmbiente(const QString& chaveProduto, const QString& caminhoBiblioteca = QString());
// Once per process: host keys and folders, slots 0, 11, 13, 14, the help file.
void IniciaConfiguracao(const QString& idCV, const QString& versaoHost, const QString& buildHost);
// At every session start: tables and session folders, session file names, mail key.
void IniciaPastasSessao();
// The same in two steps: the tables folder and every name (nothing of the session is
// created yet), then the session folder. Under the user's data folder the tables folder is
// made once from the installation's (its files and pristine tables, Tabelas/Originais).
void IniciaPastaTabelas();
void CriaPastaSessao();

// A working folder of the user's made once from the installation's folders (their regular
// files, the first of a name winning; locks and logs left out, the copies writable); an
// existing folder is taken as it is. Returns it with a slash; raises "Não foi possível
// criar ..." when it cannot be made.
QString SemeiaPastaUsuario(const QString& destino, const QStringList& origens);

// A missing value reads as the type's default. When the settings cannot be read (an
// unreadable or damaged file) the default is given too, but not silently: `problema` gets
// the reason, and the professor is told once per reason (TextoConfiguracoesIlegiveis).
QVariant LeRegistro(const QString& chave, const QString& valor, TTipoRegistro tipo, QString* problema = nullptr);
QString TextoConfiguracoesIlegiveis();
void GravaRegistro(const QString& chave, const QString& valor, const QVariant& dado, TTipoRegistro tipo);

// Building blocks, exposed for tests and for the viewer's own start-up.
QString SanitizaNomeRegistro(const QString& nome, bool chave);
QString TextoVersaoHost(const QString& versao, const QString& build);
QString NomePastaSessao(const QString& nome, const QString& codigoCursoNorva, const QString& ano);
QString TamanhoLegivel(quint64 bytes);
QString NomeProgramaHost();

// Forgets everything computed once per process (tests only).
void ReiniciaAmbienteParaTestes();
