#include "store/uDexArmazem.h"
#include "platform/ControlesSuspensos.h"

#include "components/utkvDialogs.h"
#include "store/uDexCatalogo.h"
#include "environment/uDexGlobal.h"
#include "platform/Application.h"
#include "platform/FileOps.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace plat;

namespace {

IConsultaTabelasCV* g_consultaCV = nullptr;
TCompactador g_compactador;
TListaReferencia g_listaReferencia;

QString pastaDe(bool naSessao) { return naSessao ? Ambiente().pastaSessao : Ambiente().pastaTabelas; }

// The existing file `relativo` below `pasta`, its last part matched without regard to case;
// empty when there is none. An unset folder is never searched (it would mean the current
// directory), nor is an absolute name looked up inside a folder.
QString localiza(const QString& pasta, const QString& relativo)
{
    if (pasta.isEmpty() || relativo.isEmpty() || QDir::isAbsolutePath(relativo)) return {};
    const QFileInfo fi(relativo);
    QString dir = withSlash(pasta);
    if (fi.path() != QLatin1String(".")) dir += withSlash(fi.path());
    const QString achado = resolveNoCase(dir, fi.fileName());
    if (achado.isEmpty()) return {};
    const QString caminho = dir + achado;
    return QFileInfo(caminho).isFile() ? caminho : QString();
}

bool carregaArquivo(TClientDataSet& tabela, const QString& caminho)
{
    if (caminho.isEmpty()) return false;
    try {
        tabela.LoadFromFile(caminho);
        return true;
    } catch (...) {
        // An unreadable file is skipped and left where it is; the table keeps its rows.
        return false;
    }
}

// The tables folder, with the installation's pristine copy behind it: a missing
// installation file is restored first, a damaged one is read from the pristine copy.
bool carregaDasTabelas(TClientDataSet& tabela, const QString& arquivo)
{
    const QString pasta = Ambiente().pastaTabelas;
    if (pasta.isEmpty()) return false;
    QString caminho = localiza(pasta, arquivo);
    if (caminho.isEmpty() && RestauraTabelaOriginal(arquivo)) caminho = localiza(pasta, arquivo);
    if (carregaArquivo(tabela, caminho)) return true;
    if (!caminho.isEmpty()) return carregaArquivo(tabela, localiza(PastaOriginais(), arquivo));
    return false;
}

// A session table that is there but cannot be read is not a missing one: the professor's
// answers in it would be rebuilt from the CV without a word, and the next save would write
// over the file. It is moved aside and the professor is told.
bool carregaDaSessao(TClientDataSet& tabela, const QString& arquivo)
{
    const QString caminho = localiza(Ambiente().pastaSessao, arquivo);
    if (caminho.isEmpty()) return false;
    try {
        tabela.LoadFromFile(caminho);
        return true;
    } catch (const std::exception& e) {
        const QString guardado = GuardaTabelaDanificada(caminho);
        MensagemDlgDetalhes(TextoTabelaSessaoDanificada(QFileInfo(caminho).fileName(), guardado), tmWarning, {bmOK}, 0,
                            exceptionText(e), false);
        return false;
    }
}

bool temCampo(const TDataSet& ds, const QString& nome)
{
    if (ds.FindField(nome)) return true;
    if (const auto* cds = dynamic_cast<const TClientDataSet*>(&ds)) return cds->FieldDefs().IndexOf(nome) >= 0;
    return false;
}

QString numeroDoSlot(int slot)
{
    bool ok = false;
    const qlonglong n = DadosSessao[std::size_t(slot)].toLongLong(&ok);
    return QString::number(ok ? n : 0);
}

} // namespace

// ---- Loading and saving -------------------------------------------------------------------------

QString PastaTabelasDanificadas()
{
    const QString pasta = Ambiente().pastaTabelas;
    return pasta.isEmpty() ? QString() : pasta + QStringLiteral("Danificadas/");
}

QString GuardaTabelaDanificada(const QString& caminho)
{
    const QString pasta = PastaTabelasDanificadas();
    if (pasta.isEmpty() || !QDir().mkpath(pasta)) return {};
    const QFileInfo origem(caminho);
    // The session folder's name keeps copies of different professors and years apart.
    const QString nome = origem.dir().dirName() + QLatin1Char('_') + origem.completeBaseName() + QLatin1Char('_')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz")) + QStringLiteral(".cds");
    const QString destino = pasta + nome;
    if (QFile::rename(caminho, destino)) return destino;
    // Another file system or no right to move it: a copy keeps the data; the original stays.
    if (QFile::copy(caminho, destino)) {
        QFile::remove(caminho);
        return destino;
    }
    return {};
}

QString TextoTabelaSessaoDanificada(const QString& arquivo, const QString& guardado)
{
    QString t = QStringLiteral("A tabela %1 da sessão está danificada e não pôde ser lida; os dados dela serão montados de novo a partir do currículo.")
                    .arg(arquivo);
    if (guardado.isEmpty()) t += QStringLiteral(" Não foi possível guardar uma cópia do arquivo danificado.");
    else t += QStringLiteral(" O arquivo danificado foi guardado em %1.").arg(QDir::toNativeSeparators(guardado));
    return t;
}

bool CarregaTabela(TClientDataSet& tabela, const QString& nome, int modo, bool filtraAno)
{
    QString arquivo = nome;
    if (QFileInfo(arquivo).suffix().isEmpty() && !arquivo.endsWith(QLatin1Char('.')))
        arquivo += QStringLiteral(".cds");

    bool carregou = false;
    switch (modo) {
    case mbSessao:
        carregou = carregaDaSessao(tabela, arquivo);
        break;
    case mbTabelas:
        carregou = carregaDasTabelas(tabela, arquivo);
        break;
    case mbSessaoOuTabelas:
        carregou = carregaDaSessao(tabela, arquivo) || carregaDasTabelas(tabela, arquivo);
        break;
    case mbTabelasOuSessao:
        carregou = carregaDasTabelas(tabela, arquivo) || carregaDaSessao(tabela, arquivo);
        break;
    default:
        break;
    }
    if (!carregou && QDir::isAbsolutePath(arquivo) && QFileInfo(arquivo).isFile())
        carregou = carregaArquivo(tabela, arquivo);
    if (carregou && filtraAno) FiltraTabelaSessao(tabela, fsAnoBase);
    return carregou;
}

void SalvaTabela(TClientDataSet& tabela, const QString& nome, bool naSessao)
{
    const QString pasta = pastaDe(naSessao);
    if (pasta.isEmpty())
        throw Exception(QStringLiteral("Não foi possível gravar %1: a pasta %2 não foi definida")
                            .arg(nome, naSessao ? QStringLiteral("da sessão") : QStringLiteral("de tabelas")));
    if (!tabela.Active()) tabela.Open();
    // The file gets every row whatever the filter or range shows (the engine writes them all),
    // so the table keeps its filter; pending changes become the table's original data.
    tabela.CheckBrowseMode();
    tabela.MergeChangeLog();
    tabela.SaveToFile(pathNoCase(pasta, nome + QStringLiteral(".cds")));
}

void CopiaESalvaTabela(TDataSet& origem, const QString& nome, bool naSessao)
{
    TClientDataSet copia;
    copia.SetName(nome);
    CopiaDataSet(copia, origem);   // the source's cursor does not move
    SalvaTabela(copia, nome, naSessao);
}

// ---- Session filter -----------------------------------------------------------------------------

QString LiteralFiltro(const QString& valor)
{
    QString v = valor;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString FiltroSessao(const TDataSet& tabela, unsigned flags)
{
    QStringList partes;
    if (flags & fsPesquisador)
        partes << QStringLiteral("(NRO_ID_TARQ = %1)").arg(LiteralFiltro(DadosSessao[sesIdCV].toString()));
    if (flags & fsAnoBase) {
        const QString ano = LiteralFiltro(DadosSessao[sesAnoBase].toString());
        if (temCampo(tabela, QStringLiteral("ANO_BASE"))) partes << QStringLiteral("(ANO_BASE = %1)").arg(ano);
        else if (temCampo(tabela, QStringLiteral("AnoBase"))) partes << QStringLiteral("(AnoBase = %1)").arg(ano);
    }
    if (flags & fsAtividade) partes << QStringLiteral("(SEQ_ATIVIDADE = %1)").arg(numeroDoSlot(2));
    if (flags & fsFuncao) partes << QStringLiteral("(SEQ_FUNCAO_ATIV = %1)").arg(numeroDoSlot(6));
    return partes.join(QStringLiteral(" AND "));
}

void FiltraTabelaSessao(TDataSet& tabela, unsigned flags)
{
    TControlesSuspensos semControles(tabela);
    tabela.SetFilter(FiltroSessao(tabela, flags));
    tabela.SetFiltered(true);
}

// ---- Sorting by a grid column ---------------------------------------------------------------------

void AlternaOrdemIndice(TClientDataSet& tabela, const QString& campo)
{
    TControlesSuspensos semControles(tabela);
    try {
        tabela.SetIndexName(QString());
        tabela.SetIndexFieldNames(QString());
        tabela.Close();
        TIndexDefs& defs = tabela.IndexDefs();
        defs.Update();
        int achado = -1;
        for (int i = 0; i < defs.Count(); ++i)
            if (defs[i].Fields.compare(campo, Qt::CaseInsensitive) == 0) achado = i;
        if (achado >= 0) {
            TIndexDef& d = defs[achado];
            d.Options &= ~TIndexOptions(ixDescending);
            d.DescFields.clear();
            tabela.SetIndexName(d.Name);
        }
        tabela.Open();
    } catch (...) {
        try {
            tabela.SetIndexName(QString());
            if (!tabela.Active()) tabela.Open();
        } catch (...) {
        }
    }
}

// ---- Installation files ------------------------------------------------------------------------------

QString PastaOriginais()
{
    // Beside the tables in an installation used in place; the installation's own when the
    // tables folder is the user's copy.
    const QString tabelas = Ambiente().pastaTabelas;
    if (tabelas.isEmpty()) return {};
    const QString aqui = withSlash(tabelas) + QStringLiteral("Originais/");
    if (QFileInfo(aqui).isDir() || Ambiente().pastaOriginais.isEmpty()) return aqui;
    return Ambiente().pastaOriginais;
}

bool RestauraTabelaOriginal(const QString& nomeArquivo)
{
    const QString pasta = Ambiente().pastaTabelas;
    if (pasta.isEmpty()) return false;
    if (!localiza(pasta, nomeArquivo).isEmpty()) return true;
    const QString original = localiza(PastaOriginais(), nomeArquivo);
    if (original.isEmpty()) return false;
    try {
        // Under the pristine copy's own spelling; written atomically and writable again.
        atomicWriteFile(withSlash(pasta) + QFileInfo(original).fileName(), readWholeFile(original));
        return true;
    } catch (...) {
        return false;
    }
}

int RestauraTabelasOriginais()
{
    const QString originais = PastaOriginais();
    if (originais.isEmpty()) return 0;
    int n = 0;
    for (const QString& arquivo : findFiles(originais, QStringLiteral("*.cds"))) {
        if (!localiza(Ambiente().pastaTabelas, arquivo).isEmpty()) continue;
        if (RestauraTabelaOriginal(arquivo)) ++n;
    }
    return n;
}

QString TextoTabelaInstalacaoIlegivel(const QString& arquivo, const QString& motivo)
{
    return QStringLiteral("A tabela %1 da instalação está danificada ou ausente e não pôde ser lida, nem a sua cópia original: %2")
        .arg(arquivo, motivo);
}

void CarregaTabelaInstalacao(TClientDataSet& tabela, const QString& pasta, const QString& nomeArquivo)
{
    const QString instalacao = Ambiente().pastaTabelas;
    const bool daInstalacao = !instalacao.isEmpty() && !pasta.isEmpty() && QDir::cleanPath(instalacao) == QDir::cleanPath(pasta);
    if (daInstalacao) RestauraTabelaOriginal(nomeArquivo);
    QString motivo;
    const QString caminho = localiza(pasta, nomeArquivo);
    if (caminho.isEmpty()) {
        motivo = QStringLiteral("o arquivo não foi encontrado em %1").arg(QDir::toNativeSeparators(withSlash(pasta)));
    } else {
        try {
            tabela.LoadFromFile(caminho);
            return;
        } catch (const std::exception& e) {
            motivo = exceptionText(e);
        }
    }
    // The pristine copy is read as it is; the damaged file goes with the session close.
    if (daInstalacao) {
        const QString original = localiza(PastaOriginais(), nomeArquivo);
        if (!original.isEmpty()) {
            try {
                tabela.LoadFromFile(original);
                return;
            } catch (const std::exception& e) {
                motivo += QStringLiteral("; ") + exceptionText(e);
            }
        }
    }
    throw Exception(TextoTabelaInstalacaoIlegivel(nomeArquivo, motivo));
}

bool NomeDoArquivoReferencia(const QString& nome)
{
    if (nome.contains(QLatin1Char('/')) || !nome.endsWith(QLatin1String(".cds"), Qt::CaseInsensitive)) return false;
    const dexcat::TTabela* t = dexcat::BuscaTabela(nome);
    return t && t->local == dexcat::TLocal::Tabelas;
}

// ---- Copies of CV tables ------------------------------------------------------------------------------

void DefineConsultaTabelasCV(IConsultaTabelasCV* consulta) { g_consultaCV = consulta; }
IConsultaTabelasCV* ConsultaTabelasCV() { return g_consultaCV; }
void DefineCompactadorReferencia(TCompactador compactador) { g_compactador = std::move(compactador); }
void DefineListaReferencia(TListaReferencia lista) { g_listaReferencia = std::move(lista); }

bool CopiaTabelaCV(const QString& nome, bool porPesquisador)
{
    if (!porPesquisador && !localiza(Ambiente().pastaTabelas, nome + QStringLiteral(".cds")).isEmpty())
        return true;
    IConsultaTabelasCV* consulta = g_consultaCV;
    if (!consulta) return false;
    const TRecorteCV recorte = porPesquisador ? TRecorteCV::DoPesquisador
        : nome.compare(QLatin1String("en_instituicao"), Qt::CaseInsensitive) == 0 ? TRecorteCV::InstituicoesRaiz
                                                                                  : TRecorteCV::Todas;
    try {
        TDataSet& ds = consulta->AbreTabela(nome, recorte, DadosSessao[sesIdCV].toString());
        CopiaESalvaTabela(ds, nome, porPesquisador);
    } catch (...) {
        // A missing reference copy only leaves the lookups that need it empty.
    }
    try {
        consulta->FechaTabela();
    } catch (...) {
    }
    return false;
}

QStringList TabelasReferencia()
{
    return {QStringLiteral("En_Pais"), QStringLiteral("En_Nivel_Form"), QStringLiteral("En_Area_Conhec"),
            QStringLiteral("En_Instituicao"), QStringLiteral("En_Curso")};
}

namespace {

// Whether the reference archive holds every shared copy; false when it is missing or cannot
// be read (also when nothing is installed to read it with).
bool referenciaCompleta(const QString& arquivo)
{
    if (!g_listaReferencia || !QFileInfo(arquivo).isFile()) return false;
    QSet<QString> guardados;
    try {
        for (const QString& nome : g_listaReferencia(arquivo)) guardados.insert(nome.section(QLatin1Char('/'), -1).toLower());
    } catch (...) {
        return false;
    }
    for (const QString& n : TabelasReferencia())
        if (!guardados.contains(n.toLower() + QStringLiteral(".cds"))) return false;
    return true;
}

} // namespace

void AtualizaTabelasReferencia()
{
    static const char* const doPesquisador[] = {"En_Instituicao_Outra", "En_Area_Conhec_Outra", "En_Curso_Outro"};
    bool faltava = false;
    for (const QString& n : TabelasReferencia())
        if (!CopiaTabelaCV(n, false)) faltava = true;
    if (g_compactador && !Ambiente().pastaTabelas.isEmpty()) {
        const QString arquivo = Ambiente().arquivoReferencia.isEmpty()
            ? withSlash(Ambiente().pastaTabelas) + QStringLiteral("ProQuorelProfessor.cfg")
            : Ambiente().arquivoReferencia;
        if (faltava || !referenciaCompleta(arquivo)) {
            try {
                g_compactador(arquivo, withSlash(Ambiente().pastaTabelas));
            } catch (...) {
                // The archive only speeds up the next start; the copies themselves are in place.
            }
        }
    }
    for (const char* n : doPesquisador) CopiaTabelaCV(QString::fromLatin1(n), true);
}

// ---- Final save -------------------------------------------------------------------------------------

void GravaTabelasSessao(const TTabelasSessao& t)
{
    HourGlass ampulheta;
    // Some fifty files into the same folder: the folder is synced once, at the end.
    plat::FolderSyncBatch lote;
    auto copia = [](TDataSet* ds, const char* nome) {
        if (ds) CopiaESalvaTabela(*ds, QString::fromLatin1(nome), true);
    };
    auto salva = [](TClientDataSet* cds, const char* nome) {
        if (cds) SalvaTabela(*cds, QString::fromLatin1(nome), true);
    };
    if (t.infoGerais) {
        if (t.preencheInfoGerais) t.preencheInfoGerais();
        salva(t.infoGerais, "Fl_Info_Gerais");
    }
    copia(t.pesquisador, "En_Recurso_Humano");
    salva(t.formacaoMaxima, "Fl_Formacao_Maxima");
    copia(t.vinculoIES, "En_Vinculo_IES");
    copia(t.professorVisitante, "En_Professor_Visitante");
    copia(t.atuacaoAcademica, "En_Atuacao_Academica");
    copia(t.numeroOrientandos, "En_Numero_Orientados");
    salva(t.complNumOrientandos, "Fl_Numero_Orientados_Complemento");
    salva(t.outraAtuacao, "Fl_Outra_Atuacao");
    copia(t.treinamento, "En_Treinamento");
    if (t.revisaTreinamentos) t.revisaTreinamentos();
    if (t.gravaProjetos) t.gravaProjetos();
    salva(t.producoesSelecionadas, "Fl_Producoes_Selecionadas");
    salva(t.producoesNaoSelecionadas, "Fl_Producoes_Nao_Selecionadas");
    if (t.gravaProducao) t.gravaProducao();
}
