/*
 * Sets up the module's environment: registry key paths, folders, a machine description and the
 * session folders, all kept in the shared TDexAmbiente returned by Ambiente(), plus the
 * DadosSessao slots. IniciaAmbiente runs first and derives keys and folders from the product key.
 * IniciaConfiguracao then adds the host keys and fills the session slots. IniciaPastasSessao comes
 * last: it reads those slots to name and create the tables and session folders. Settings go
 * through LeRegistro and GravaRegistro, which sanitize names and report unreadable settings in a
 * dialog. ReiniciaAmbienteParaTestes restores the defaults.
 */
#include "environment/uDexGlobal.h"
#include "components/utkvDialogs.h"
#include "components/utkvEvolucao.h"
#include "components/utkvGeral.h"
#include "platform/Application.h"
#include "platform/FileOps.h"
#include "platform/InstallLayout.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <netdb.h>
#include <arpa/inet.h>
#include <unistd.h>

// Session values indexed by the ses* slots: IniciaConfiguracao fills the host version, CV id,
// teacher name and module version, and IniciaPastaTabelas reads the id, name, course code and base
// year to build file and folder names.
std::array<QVariant, kDadosSessaoSlots> DadosSessao;

TDexAmbiente& Ambiente()
{
    // A function-local static: built on the first call, then the one environment every function
    // here reads and writes.
    static TDexAmbiente a;
    return a;
}

const TFormatosData& FormatosData()
{
    static const TFormatosData f;
    return f;
}

void ReiniciaAmbienteParaTestes()
{
    // Assigning a fresh object also clears iniciado and configurado, so IniciaAmbiente and
    // IniciaConfiguracao will run again after this reset.
    Ambiente() = TDexAmbiente();
    for (auto& v : DadosSessao) v = QVariant();
    DefineChaveEstadosDialogos(QString());
    DefineCitacaoEspanhol(false);
    DefinePastaAnimacoes(QString());
}

static QString estaBiblioteca()
{
    Dl_info info{};
    // dladdr on the address of this very function yields the shared object that contains it; when
    // that fails, the executable's path is used instead.
    if (dladdr(reinterpret_cast<void*>(&estaBiblioteca), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    return QCoreApplication::applicationFilePath();
}

static QString nomeDoModulo(const QString& caminho)
{
    // Example: "libcvdb.so.1" gives completeBaseName "libcvdb.so", then ".so" is chopped and then
    // "lib" is dropped, leaving "cvdb".
    QString base = QFileInfo(caminho).completeBaseName();
    if (base.endsWith(QLatin1String(".so"))) base.chop(3);
    if (base.startsWith(QLatin1String("lib"))) base = base.mid(3);
    return base;
}

QString NomeProgramaHost()
{
    // applicationFilePath needs a QCoreApplication instance; without one, the target of the
    // /proc/self/exe link is used.
    QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    if (exe.isEmpty())
        exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(exe).completeBaseName();
}

// Every character that is not an ASCII letter or digit, and not one of the marks, becomes a space;
// in a key (chave true) '.', ':' and '\' are kept too, so path separators survive. Example: the
// value name "Conf/Padrão" becomes "Conf Padr o"; trimming removes only the ends.
QString SanitizaNomeRegistro(const QString& nome, bool chave)
{
    static const QString marcas = QStringLiteral("!#$%&-@^_~");
    QString out = nome;
    for (QChar& c : out) {
        const ushort u = c.unicode();
        const bool alnum = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        const bool caminho = chave && (u == '.' || u == ':' || u == '\\');
        if (!(alnum || caminho || (u < 128 && marcas.contains(c))))
            c = QLatin1Char(' ');
    }
    return out.trimmed();
}

static QString comBarraInicial(const QString& chave)
{
    // Adds a backslash only when one is missing, so a key never starts with two.
    return chave.startsWith(QLatin1Char('\\')) ? chave : QLatin1Char('\\') + chave;
}

// The defaults returned when a setting is absent or unreadable; note that a boolean defaults to
// true.
static QVariant padraoRegistro(TTipoRegistro tipo)
{
    switch (tipo) {
    case trBoolean: return true;
    case trInteger: return qint64(0);
    case trFloat: case trCurrency: return 0.0;
    case trString: return QString();
    }
    return {};
}

QVariant LeRegistro(const QString& chave, const QString& valor, TTipoRegistro tipo, QString* problema)
{
    const QString nome = SanitizaNomeRegistro(valor, false);
    QString k = SanitizaNomeRegistro(chave, true);
    // An empty sanitized key falls back to the product root key, which is empty until
    // IniciaAmbiente has run; then the throw below is reached.
    if (k.isEmpty()) k = Ambiente().chaveRaizProduto;
    if (!k.isEmpty()) k = comBarraInicial(k);
    if (k.isEmpty() || nome.isEmpty())
        throw plat::Exception(QStringLiteral("DSAIdentsGetState gravando especificador em branco"));
    QString falha;
    if (problema) problema->clear();
    try {
        plat::SettingsStore& registro = plat::SettingsStore::machine();
        const auto v = registro.value(k, nome);
        if (v) {
            switch (tipo) {
            // A boolean stored as text is false only for "0" or an empty text, so "false" reads as
            // true; other stored types count as true when the number is non-zero or the variant's
            // own conversion is true.
            case trBoolean: return v->typeId() == QMetaType::QString ? v->toString() != QLatin1String("0") && !v->toString().isEmpty()
                                                                     : v->toLongLong() != 0 || v->toBool();
            case trInteger: return v->toLongLong();
            case trFloat: case trCurrency: return v->toDouble();
            case trString: return v->toString();
            }
        }
        // Reached only when the value is absent; an empty problem text means the default is
        // returned without any message.
        falha = registro.problem();
    } catch (const std::exception& e) {
        falha = plat::exceptionText(e);
    }
    if (problema) *problema = falha;
    if (!falha.isEmpty()) {
        // Settings that silently turn into defaults lose the mail server, the remembered
        // answers and the folders without a word; say it once per reason.
        static QStringList ditas;
        if (!ditas.contains(falha)) {
            ditas << falha;
            MensagemDlgDetalhes(TextoConfiguracoesIlegiveis(), tmWarning, {bmOK}, 0, falha, false);
        }
    }
    return padraoRegistro(tipo);
}

QString TextoConfiguracoesIlegiveis()
{
    return QStringLiteral("As configurações do sistema não puderam ser lidas; valores padrão serão usados até que sejam gravadas de novo.");
}

void GravaRegistro(const QString& chave, const QString& valor, const QVariant& dado, TTipoRegistro tipo)
{
    const QString nome = SanitizaNomeRegistro(valor, false);
    QString k = SanitizaNomeRegistro(chave, true);
    // Unlike LeRegistro, there is no fallback to the product root: an empty key and an empty value
    // name each raise their own exception type.
    if (k.isEmpty())
        throw ERegistryKeyNull(QStringLiteral("O nome da chave do registro que se quer ler está em branco."));
    if (nome.isEmpty())
        throw ERegistryValueNull(QStringLiteral("O nome do valor do registro que se quer ler está em branco."));
    k = comBarraInicial(k);
    QVariant v;
    // The value is coerced to the stored type before writing, so for example trInteger writes
    // dado.toLongLong() whatever dado holds.
    switch (tipo) {
    case trBoolean: v = dado.toBool(); break;
    case trInteger: v = dado.toLongLong(); break;
    case trFloat: case trCurrency: v = dado.toDouble(); break;
    case trString: v = dado.toString(); break;
    }
    try {
        plat::SettingsStore::machine().setValue(k, nome, v);
    } catch (const std::exception&) {
        // Any store failure is reported as an error opening the key, with the sanitized key and
        // value name in the text.
        throw ERegistryErrorOpeningKey(QStringLiteral("Erro ao abrir a chave do registro (") + k + QLatin1Char('\\') + nome
                                       + QStringLiteral(")."));
    }
}

static QString expande(const QString& pasta)
{
    QString p = pasta;
    // Environment references as the registry stored them: %NAME%.
    static const QRegularExpression ref(QStringLiteral("%([A-Za-z_][A-Za-z0-9_]*)%"));
    QRegularExpressionMatch m;
    // Each pass replaces the first %NAME% with its environment value, or with nothing when the
    // variable is unset, and then searches from the start again. Example: "%HOME%\CV" with
    // HOME=/home/u becomes "/home/u/CV".
    while ((m = ref.match(p)).hasMatch())
        p.replace(m.capturedStart(), m.capturedLength(), qEnvironmentVariable(m.captured(1).toUtf8().constData()));
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Relative results are made absolute against the current directory before cleaning.
    return QDir::cleanPath(QDir(p).absolutePath());
}

QString TamanhoLegivel(quint64 bytes)
{
    // Truncates to two decimals instead of rounding, drops trailing zeros and then a bare dot, and
    // uses a decimal comma. Example: 1536 bytes gives 1.5, so "1,50", then "1,5 Kb"; 3221225472
    // gives "3.00", then "3 Gb".
    auto corta = [](double v) {
        const double c = std::floor(v * 100.0) / 100.0;
        QString s = QString::number(c, 'f', 2);
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    };
    const double b = double(bytes);
    if (bytes >= (1ull << 30)) return corta(b / double(1ull << 30)) + QStringLiteral(" Gb");
    if (bytes >= (1ull << 20)) return corta(b / double(1ull << 20)) + QStringLiteral(" Mb");
    if (bytes >= (1ull << 10)) return corta(b / double(1ull << 10)) + QStringLiteral(" Kb");
    // Below 1024 the exact count is shown, e.g. "1023 bytes"; the units above are binary
    // multiples.
    return QString::number(bytes) + QStringLiteral(" bytes");
}

static void calculaTextosMaquina(TDexAmbiente& a)
{
    // No Windows family applies here: the "other" family code and its text, completed
    // with the kernel's version numbers.
    a.codigoSistemaOperacional = 5;
    QString texto = QStringLiteral("SO Indefinido");
    // Example: kernel "6.5.0-21-generic" splits into "6", "5" and "0-21-generic", which gives "SO
    // Indefinido 6.5 (Build 0)" followed by the product name; missing parts read as 0.
    const QStringList partes = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    if (!partes.isEmpty()) texto += QStringLiteral(" %1.").arg(partes.value(0).toInt());
    if (partes.size() > 1) texto += QString::number(partes.value(1).toInt());
    texto += QStringLiteral(" (Build %1)").arg(QString(partes.value(2)).section(QLatin1Char('-'), 0, 0).toInt());
    texto += QLatin1Char(' ') + QSysInfo::prettyProductName();
    a.sistemaOperacional = texto.trimmed();

    char nome[256] = {};
    // The buffer is zero-filled and gethostname gets one byte less, so the name stays terminated
    // even when truncated; an empty name counts as no name.
    const bool temNome = gethostname(nome, sizeof nome - 1) == 0 && nome[0];
    a.nomeComputador = temNome ? QString::fromLocal8Bit(nome).toLower() : QStringLiteral("desconhecido");
    a.enderecoIP.clear();
    addrinfo dica{};
    dica.ai_family = AF_INET;
    addrinfo* lista = nullptr;
    // Only the first IPv4 address of the host name is kept; without a name or a lookup result the
    // address stays empty.
    if (temNome && getaddrinfo(nome, nullptr, &dica, &lista) == 0 && lista) {
        char ip[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(lista->ai_addr)->sin_addr, ip, sizeof ip))
            a.enderecoIP = QString::fromLatin1(ip);
        freeaddrinfo(lista);
    }

    const QString cpu = QSysInfo::currentCpuArchitecture();
    QString arquitetura = QStringLiteral("Arquitetura desconhecida");
    QString processador = QStringLiteral("CPU desconhecida");
    if (cpu.startsWith(QLatin1String("x86")) || cpu == QLatin1String("i386")) {
        arquitetura = QStringLiteral("Intel");
        processador = QStringLiteral("686");
    } else if (cpu.startsWith(QLatin1String("mips"))) {
        arquitetura = QStringLiteral("MIPS");
    } else if (cpu.startsWith(QLatin1String("alpha"))) {
        arquitetura = QStringLiteral("ALPHA");
    } else if (cpu.startsWith(QLatin1String("power"))) {
        arquitetura = QStringLiteral("PowerPC");
    }
    QStringList discos;
    // Mounted volumes are lettered from 'c' in the order listed, skipping pseudo file systems and
    // stopping at 'z'; optical media show "CD" and the others their total size, e.g. "c=…;d=CD".
    char letra = 'c';
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady() || s.bytesTotal() <= 0 || letra > 'z') continue;
        const QByteArray fs = s.fileSystemType();
        if (fs == "tmpfs" || fs == "overlay" || fs == "proc" || fs == "sysfs" || fs == "devtmpfs") continue;
        if (fs == "iso9660" || fs == "udf") discos << QStringLiteral("%1=CD").arg(QLatin1Char(letra++));
        else discos << QStringLiteral("%1=%2").arg(QLatin1Char(letra++)).arg(TamanhoLegivel(quint64(s.bytesTotal())));
    }
    const long paginas = sysconf(_SC_PHYS_PAGES), tamanho = sysconf(_SC_PAGE_SIZE);
    // Physical memory is the page count times the page size, or 0 when sysconf reports either as
    // unavailable.
    const quint64 memoria = paginas > 0 && tamanho > 0 ? quint64(paginas) * quint64(tamanho) : 0;
    a.descricaoMaquina = QStringLiteral("Processador ") + arquitetura + QLatin1Char(' ') + processador + QStringLiteral(" (")
        + QString::number(QThread::idealThreadCount()) + QStringLiteral(" CPU) -") + QStringLiteral(" Winchester (")
        + discos.join(QLatin1Char(';')) + QStringLiteral(") - Memória RAM (") + TamanhoLegivel(memoria) + QLatin1Char(')');
}

void IniciaAmbiente(const QString& chaveProduto, const QString& caminhoBiblioteca)
{
    TDexAmbiente& a = Ambiente();
    // Runs only once; an empty product key returns without setting iniciado, so a later call with
    // a real key still works.
    if (a.iniciado || chaveProduto.isEmpty())
        return;
    a.iniciado = true;
    a.chaveProduto = chaveProduto;
    a.caminhoBiblioteca = caminhoBiblioteca.isEmpty() ? estaBiblioteca() : QFileInfo(caminhoBiblioteca).absoluteFilePath();
    a.nomeModulo = nomeDoModulo(a.caminhoBiblioteca);

    // Example: product key "Prod\Sub" and module "cvdb" give the root "\SOFTWARE\Prod" and the
    // module key "\SOFTWARE\Prod\Sub\cvdb"; every key below is built from these two.
    a.chaveRaizProduto = QStringLiteral("\\SOFTWARE\\") + chaveProduto.section(QLatin1Char('\\'), 0, 0);
    a.chaveModulo = QStringLiteral("\\SOFTWARE\\") + chaveProduto + QLatin1Char('\\') + a.nomeModulo;
    a.chaveConfigModulo = a.chaveModulo + QStringLiteral("\\Configuracoes");
    a.chaveDialogos = a.chaveConfigModulo + QStringLiteral("\\Dialogos");
    a.chaveInterVitrum = a.chaveRaizProduto + QStringLiteral("\\InterVitrum");
    a.chaveConfigInterVitrum = a.chaveInterVitrum + QStringLiteral("\\Configuracoes");
    a.chaveServidorModulos = a.chaveInterVitrum + QStringLiteral("\\ServidorModulos");
    a.chaveModuloInterVitrum = a.chaveModulo + QStringLiteral("\\InterVitrum");

    a.pastaModulo = plat::withSlash(QFileInfo(a.caminhoBiblioteca).absolutePath());
    a.pastaDadosInstalacao = plat::moduleDataFolder(a.pastaModulo);
    // Data is written in place only for a non-system install whose Tabelas folder is writable;
    // otherwise writing goes to a per-user folder named after the module.
    const bool noLugar = !plat::isSystemInstall(a.pastaModulo) && plat::folderWritable(a.pastaDadosInstalacao + QStringLiteral("Tabelas"));
    a.pastaGravacao = noLugar ? a.pastaDadosInstalacao : plat::userDataFolder() + a.nomeModulo + QLatin1Char('/');
    a.pastaOriginais = a.pastaDadosInstalacao + QStringLiteral("Tabelas/Originais/");
    a.pastaTrabalho = a.pastaGravacao + QStringLiteral("Trabalho/");
    a.pastaConfiguracoes = a.pastaDadosInstalacao + QStringLiteral("Configuracoes/");
    if (!noLugar) {
        // The configuration files are written too (the tips' choices): the user's own copy.
        try {
            a.pastaConfiguracoes = SemeiaPastaUsuario(a.pastaGravacao + QStringLiteral("Configuracoes"), {a.pastaConfiguracoes});
        } catch (const std::exception& e) {
            // On a copy failure the message is only printed, and pastaConfiguracoes keeps the
            // installation's folder set above.
            std::fprintf(stderr, "%s\n", plat::exceptionText(e).toUtf8().constData());
        }
    }
    a.pastaBibliotecas = a.pastaModulo + QStringLiteral("Bibliotecas/");
    a.pastaImagens = a.pastaDadosInstalacao + QStringLiteral("Imagens/");
    a.pastaBaseDados = a.pastaGravacao + QStringLiteral("BaseDados/");
    a.pastaBackup = a.pastaGravacao + QStringLiteral("Backup/");
    a.pastaExportacao = a.pastaGravacao + QStringLiteral("Exportacao/");
    a.pastaHelp = a.pastaDadosInstalacao + QStringLiteral("Help/");

    // The root key is already set at this point, so LeRegistro's fallback and its key are valid
    // here.
    const QString dirInterVitrum = LeRegistro(a.chaveConfigInterVitrum, QStringLiteral("DiretorioInstalacao"), trString).toString();
    if (!dirInterVitrum.isEmpty()) {
        a.pastaInterVitrum = plat::withSlash(expande(dirInterVitrum));
        a.pastaModulos = a.pastaInterVitrum + QStringLiteral("Modulos/");
    }
    // Without a registered installation folder the common files are the module's own.
    const QString dirProduto = LeRegistro(a.chaveRaizProduto, QStringLiteral("DiretorioInstalacao"), trString).toString();
    a.pastaArquivosComuns = dirProduto.isEmpty() ? a.pastaDadosInstalacao
                                                 : plat::withSlash(expande(dirProduto + QStringLiteral("/Arquivos Comuns")));
    a.pastaBibliotecasComuns = a.pastaArquivosComuns + QStringLiteral("Bibliotecas/");
    a.pastaImagensComuns = a.pastaArquivosComuns + QStringLiteral("Imagens/");
    a.pastaTabelasComuns = a.pastaArquivosComuns + QStringLiteral("Tabelas/");

    calculaTextosMaquina(a);

    // The shared units read these through setters, not through the environment.
    DefineChaveEstadosDialogos(a.chaveDialogos);
    // Spanish citation is chosen when the root key contains "CVORB", in any letter case.
    DefineCitacaoEspanhol(a.chaveRaizProduto.toUpper().contains(QLatin1String("CVORB")));
    DefinePastaAnimacoes(a.pastaImagensComuns);
}

QString TextoVersaoHost(const QString& versao, const QString& build)
{
    QString coletado;
    qsizetype pos = 0;
    for (int i = 0; i < 3; ++i) {
        const qsizetype ponto = versao.indexOf(QLatin1Char('.'), pos);
        if (ponto < 0) break;
        coletado += versao.mid(pos, ponto - pos + 1);
        pos = ponto + 1;
    }
    if (coletado.endsWith(QLatin1Char('.'))) coletado.chop(1);
    // A version with no dot is used whole, so "7" with build "9" gives "7 (9)"; an empty version
    // gives "1.4.0" with no build.
    if (coletado.isEmpty() && !versao.contains(QLatin1Char('.'))) coletado = versao;
    if (coletado.isEmpty()) return QStringLiteral("1.4.0");
    return coletado + QStringLiteral(" (") + build + QLatin1Char(')');
}

void IniciaConfiguracao(const QString& idCV, const QString& versaoHost, const QString& buildHost)
{
    TDexAmbiente& a = Ambiente();
    if (a.configurado)
        return;
    try {
        // Needs IniciaAmbiente first for chaveProduto; with an empty product key the host key
        // becomes "\SOFTWARE\\" followed by the host name.
        a.chaveHost = QStringLiteral("\\SOFTWARE\\") + a.chaveProduto.section(QLatin1Char('\\'), 0, 0) + QLatin1Char('\\')
            + NomeProgramaHost();
        a.chaveConfigHost = a.chaveHost + QStringLiteral("\\Configuracoes");
        a.chaveRegistroModulo = a.chaveHost + QStringLiteral("\\InterVitrum\\Modulos\\ProQuorelProfessor.dll");
        // Marked as configured before any reading, so an exception in the reads below does not
        // make a later call repeat them.
        a.configurado = true;
        a.versaoHostRegistro = LeRegistro(a.chaveConfigHost, QStringLiteral("Versao"), trString).toString();
        QString dirHost = LeRegistro(a.chaveConfigHost, QStringLiteral("DiretorioInstalacao"), trString).toString();
        if (!dirHost.isEmpty()) {
            dirHost.replace(QLatin1Char('\\'), QLatin1Char('/'));
            a.pastaInstalacaoHost = plat::withSlash(dirHost);
            a.pastaBibliotecasHost = a.pastaInstalacaoHost + QStringLiteral("Bibliotecas/");
            a.pastaTrabalhoHost = a.pastaInstalacaoHost + QStringLiteral("Trabalho/");
            a.pastaConfiguracoesHost = a.pastaInstalacaoHost + QStringLiteral("Configuracoes/");
        }
        a.chaveUsuario = a.chaveHost + QLatin1Char('\\') + idCV;
        a.chaveConfigUsuario = a.chaveUsuario + QStringLiteral("\\Configuracoes");
        DadosSessao[sesVersaoHost] = TextoVersaoHost(versaoHost, buildHost);
        DadosSessao[sesIdCV] = idCV;
        // The teacher name slot starts as the CV id; IniciaPastaTabelas builds the session folder
        // name from this slot.
        DadosSessao[sesNomeProfessor] = idCV;
        DadosSessao[sesVersaoModulo] = LeRegistro(a.chaveRegistroModulo, QStringLiteral("Versao"), trString).toString() + QStringLiteral(" (")
            + LeRegistro(a.chaveRegistroModulo, QStringLiteral("Build"), trString).toString() + QLatin1Char(')');
    } catch (const std::exception& e) {
        MensagemDlgDetalhes(QStringLiteral("Ocorreu um erro nao previsto na inciacao deste sistema"), tmError, {bmOK}, 0,
                            plat::exceptionText(e), false);
    }
    // Runs even after a caught error; pastaHelp comes from IniciaAmbiente and is empty if that
    // never ran.
    a.arquivoAjuda = a.pastaHelp + QStringLiteral("proquorelprofessor.html");
    plat::Application::setHelpFile(a.arquivoAjuda);
}

QString NomePastaSessao(const QString& nome, const QString& codigoCursoNorva, const QString& ano)
{
    const QString citacao = FormaCitacaoPortugues(nome);
    qsizetype fim = citacao.size();
    // The surname is the citation form up to its first space, comma or semicolon; the given name
    // is the name up to its first space, and empty for a single word.
    for (QChar sep : {QLatin1Char(' '), QLatin1Char(','), QLatin1Char(';')}) {
        const qsizetype p = citacao.indexOf(sep);
        if (p >= 0 && p < fim) fim = p;
    }
    const QString sobrenome = citacao.left(fim);
    const qsizetype espaco = nome.indexOf(QLatin1Char(' '));
    const QString prenome = espaco < 0 ? QString() : nome.left(espaco);
    QString pasta = prenome + sobrenome + QLatin1Char('_') + codigoCursoNorva + QLatin1Char('_') + ano;
    // A name must never lead the folder out of the tables folder.
    for (QChar& c : pasta)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32) c = QLatin1Char('_');
    if (pasta == QLatin1String(".") || pasta == QLatin1String("..")) pasta = QStringLiteral("_");
    return pasta;
}

static QString criaPasta(const QString& pasta)
{
    QDir d;
    // Creates missing parents too; it also throws when the path exists but is not a directory. The
    // result ends with a slash.
    if (!d.exists(pasta) && !d.mkpath(pasta))
        throw plat::Exception(QStringLiteral("Não foi possível criar ") + pasta);
    if (!QFileInfo(pasta).isDir())
        throw plat::Exception(QStringLiteral("Não foi possível criar ") + pasta);
    return plat::withSlash(pasta);
}

void IniciaPastasSessao()
{
    // The tables folder comes first because CriaPastaSessao joins pastaTabelas with the
    // nomePastaSessao that IniciaPastaTabelas computes.
    IniciaPastaTabelas();
    CriaPastaSessao();
}

void CriaPastaSessao()
{
    TDexAmbiente& a = Ambiente();
    const QString pasta = a.pastaTabelas + a.nomePastaSessao;
    // The session's files are written, packed and deleted there: never through a link.
    if (QFileInfo(pasta).isSymLink())
        throw plat::Exception(QStringLiteral("A pasta da sessão %1 é um link simbólico; a sessão não foi aberta.").arg(pasta));
    // True only when this call created the folder; a folder that already existed leaves it false.
    a.pastaSessaoCriada = !QFileInfo::exists(pasta);
    a.pastaSessao = criaPasta(pasta);
}

QString SemeiaPastaUsuario(const QString& destino, const QStringList& origens)
{
    // An existing destination is returned as it is, never refreshed from the sources.
    if (QFileInfo(destino).isDir()) return plat::withSlash(destino);
    const QString pai = QFileInfo(destino).absolutePath();
    if (!QDir().mkpath(pai)) throw plat::Exception(QStringLiteral("Não foi possível criar ") + destino);
    // Built aside and renamed into place: a run that starts meanwhile finds it whole or not
    // at all, and never half a copy.
    QTemporaryDir temp(pai + QStringLiteral("/.") + QFileInfo(destino).fileName() + QStringLiteral("-XXXXXX"));
    if (!temp.isValid()) throw plat::Exception(QStringLiteral("Não foi possível criar ") + destino + QStringLiteral(": ") + temp.errorString());
    QSet<QString> copiados;
    // Sources are copied in the given order and only their top-level files, hidden ones included;
    // a name already copied from an earlier source, compared without case, is skipped.
    for (const QString& origem : origens) {
        const QFileInfoList arquivos = QDir(origem).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo& f : arquivos) {
            const QString nome = f.fileName();
            // Locks and logs belong to the runs that made them.
            if (f.isSymLink() || nome.endsWith(QLatin1String(".trava"), Qt::CaseInsensitive)
                || nome.endsWith(QLatin1String(".log"), Qt::CaseInsensitive) || copiados.contains(nome.toLower()))
                continue;
            const QString copia = temp.filePath(nome);
            if (!QFile::copy(f.absoluteFilePath(), copia))
                throw plat::Exception(QStringLiteral("Não foi possível copiar %1 para %2").arg(f.absoluteFilePath(), destino));
            // The installation's files may be read-only; the user's copies are the user's to change.
            QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            copiados.insert(nome.toLower());
        }
    }
    // If the rename fails because another run already made the destination, the temporary copy is
    // removed automatically and that folder is used.
    if (std::rename(QFile::encodeName(temp.path()).constData(), QFile::encodeName(destino).constData()) == 0)
        temp.setAutoRemove(false);
    else if (!QFileInfo(destino).isDir())   // else another run made it first
        throw plat::Exception(QStringLiteral("Não foi possível criar ") + destino);
    return plat::withSlash(destino);
}

void IniciaPastaTabelas()
{
    TDexAmbiente& a = Ambiente();
    const QString instalacao = a.pastaDadosInstalacao + QStringLiteral("Tabelas");
    // For an in-place install the installation's Tabelas folder is used (and created if missing);
    // otherwise the user's Tabelas is seeded from it and then from the originals, with the
    // installation files winning on equal names.
    a.pastaTabelas = a.pastaGravacao == a.pastaDadosInstalacao
        ? criaPasta(instalacao)
        : SemeiaPastaUsuario(a.pastaGravacao + QStringLiteral("Tabelas"), {instalacao, a.pastaOriginais});
    a.pastaHelp = a.pastaDadosInstalacao + QStringLiteral("Help/");
    // The CV file and session folder names depend on the id, teacher name, course code and base
    // year slots, so those must be set before this call.
    a.arquivoCV = a.pastaTabelas + DadosSessao[sesIdCV].toString() + QStringLiteral(".bcv");
    a.nomePastaSessao = NomePastaSessao(DadosSessao[sesNomeProfessor].toString(), DadosSessao[sesCodCursoNorva].toString(), DadosSessao[sesAnoBase].toString());
    a.pastaSessao = a.pastaTabelas + a.nomePastaSessao + QLatin1Char('/');
    a.pastaSessaoCriada = false;
    a.arquivoReferencia = a.pastaTabelas + QStringLiteral("ProQuorelProfessor.cfg");
    // The session backup sits beside the session folder in the tables folder, with the same name
    // plus ".b1".
    a.arquivoBackupSessao = a.pastaTabelas + a.nomePastaSessao + QStringLiteral(".b1");
    a.chaveCorreioCurso = a.chaveModulo + QStringLiteral("Configuracoes") + QLatin1Char('\\') + QStringLiteral("ProQuorel")
        + QLatin1Char('\\') + DadosSessao[sesCodCursoNorva].toString();
}
