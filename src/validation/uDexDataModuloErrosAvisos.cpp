/*
 * Checks the session's saved tables against the error catalogue Fl_MensagensErros. Each catalogue
 * row names a section (NME_TABELA) and a field, and each row of that section's table whose field
 * is empty produces one error. VerificaErros saves the session, then loads the catalogue and
 * helper tables. It runs three table sections and then the proceedings-edition section, and stops
 * listing at kMaximoErros. Results are held as sections, records grouped by a title field, and
 * numbered errors that refer to one another by index. An exception becomes one more listed error.
 */
#include "validation/uDexDataModuloErrosAvisos.h"
#include "components/utkvEvolucao.h"
#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "environment/uDexGlobal.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FileOps.h"

TdtmDexModuloErrosAvisos* dtmDexModuloErrosAvisos = nullptr;

namespace {

// Null, invalid and empty-text values all count as empty, so a field holding "" fails a rule just
// like one never filled. A zero still reads as "0" and passes.
bool vazio(const QVariant& v)
{
    return v.isNull() || !v.isValid() || v.toString().isEmpty();
}

QString textoCampo(plat::TDataSet& t, const QString& campo)
{
    return t.FieldByName(campo).AsVariant().toString();
}

} // namespace

// NME_CHAVES is split on ';' with blanks trimmed and dropped. For example, "SEQ_A; ;SEQ_B;" gives
// two key fields.
QStringList TRegraErro::camposChave() const
{
    QStringList l;
    for (const QString& c : chaves.split(QLatin1Char(';')))
        if (!c.trimmed().isEmpty()) l << c.trimmed();
    return l;
}

TdtmDexModuloErrosAvisos::TdtmDexModuloErrosAvisos()
{
    cdsFormacaoMaxima.SetName(QStringLiteral("cdsFormacaoMaxima"));
    cdsEn_Outra_Atuacao.SetName(QStringLiteral("cdsEn_Outra_Atuacao"));
    cdsEn_Treinamento.SetName(QStringLiteral("cdsEn_Treinamento"));
    cdsEdicaoEvento.SetName(QStringLiteral("cdsEdicaoEvento"));
    cdsMensagemErros.SetName(QStringLiteral("cdsMensagemErros"));
    cdsProducoesSelecionadas.SetName(QStringLiteral("cdsProducoesSelecionadas"));

    // The fields rules may name beyond the stored ones. They are worked out here rather than
    // declared as calculated fields, because the stored En_Treinamento already has a column
    // "Nivel" (the query's text), while the check wants the level found in En_Nivel_Form.
    m_calculados.push_back({&cdsFormacaoMaxima, QStringLiteral("CADASTRO_INSTITUICAO"), [](plat::TDataSet& t) -> QVariant {
        // Either institution column counts, and a column the table lacks counts as empty. The
        // value is "Instituicao" when one is filled and null, which fails a rule, when neither is.
        const bool temInstituicao = (t.FindField(QStringLiteral("COD_INST_OUTRA")) && !vazio(t.FieldValue(QStringLiteral("COD_INST_OUTRA"))))
            || (t.FindField(QStringLiteral("COD_INST")) && !vazio(t.FieldValue(QStringLiteral("COD_INST"))));
        return temInstituicao ? QVariant(QStringLiteral("Instituicao")) : QVariant();
    }});
    // The name is read from the current row of cdsRecursoHumano, loaded by preparaTabelas, not
    // from the checked row. It falls back to "Pesquisador" when that table is closed, empty or
    // without NME_RH, or the name is null.
    m_calculados.push_back({&cdsFormacaoMaxima, QStringLiteral("Nme_Pesquisador"), [this](plat::TDataSet&) -> QVariant {
        QVariant nome;
        if (cdsRecursoHumano.Active() && !cdsRecursoHumano.IsEmpty() && cdsRecursoHumano.FindField(QStringLiteral("NME_RH")))
            nome = cdsRecursoHumano.FieldValue(QStringLiteral("NME_RH"));
        return nome.isNull() || !nome.isValid() ? QVariant(QStringLiteral("Pesquisador")) : nome;
    }});
    // Looks up the level description by the row's COD_NIVEL_FORM. It stays null when En_Nivel_Form
    // is closed, the column is missing or the code has no match, so a rule on NIVEL fails for an
    // unknown code.
    m_calculados.push_back({&cdsEn_Treinamento, QStringLiteral("NIVEL"), [this](plat::TDataSet& t) -> QVariant {
        if (!cdsNivelForm.Active() || !t.FindField(QStringLiteral("COD_NIVEL_FORM"))) return {};
        const QVariant nivel = cdsNivelForm.Lookup(QStringLiteral("COD_NIVEL_FORM"), t.FieldValue(QStringLiteral("COD_NIVEL_FORM")),
                                                   QStringLiteral("DSC_NIVEL_FORM"));
        return nivel.isValid() ? nivel : QVariant();
    }});
}

void TdtmDexModuloErrosAvisos::CarregaCatalogo()
{
    // Raising instead of returning lets VerificaErros list a missing catalogue as a failure,
    // rather than run a check with no rules that would find nothing.
    if (!CarregaTabela(cdsMensagemErros, QStringLiteral("Fl_MensagensErros"), mbTabelas, false))
        throw plat::Exception(QStringLiteral("O catálogo de erros \"Fl_MensagensErros.cds\" não foi encontrado na pasta de tabelas (%1). "
                                             "A instalação está incompleta; a verificação não pode ser feita.")
                                  .arg(Ambiente().pastaTabelas));
}

void TdtmDexModuloErrosAvisos::limpa()
{
    // Clears every result, so each run numbers its errors from 1 again.
    m_secoes.clear();
    m_erros.clear();
    m_falha.clear();
}

// Returns the new section's index. Errors and records store this index rather than a pointer,
// because m_secoes keeps growing.
int TdtmDexModuloErrosAvisos::novaSecao(const QString& legenda, const QString& nome)
{
    TSecaoVerificada s;
    s.legenda = legenda;
    s.nome = nome;
    m_secoes.push_back(s);
    return int(m_secoes.size()) - 1;
}

// Walks the whole catalogue in its stored order and keeps the rows whose NME_TABELA equals the
// section name exactly, case included. Each row is then read through Regra. A closed catalogue
// gives no rules, so no errors.
std::vector<TRegraErro> TdtmDexModuloErrosAvisos::regrasDaSecao(const QString& secao)
{
    std::vector<TRegraErro> regras;
    if (!cdsMensagemErros.Active()) return regras;
    plat::TClientDataSet& c = cdsMensagemErros;
    c.First();
    while (!c.Eof()) {
        if (textoCampo(c, QStringLiteral("NME_TABELA")) == secao) regras.push_back(Regra(c.FieldByName(QStringLiteral("SEQ_MSG")).AsInteger()));
        c.Next();
    }
    return regras;
}

TRegraErro TdtmDexModuloErrosAvisos::Regra(int seqMsg)
{
    plat::TClientDataSet& c = cdsMensagemErros;
    // Lookup returns the requested fields as a list in the order named here, so the indexes below
    // must follow this field list.
    const QVariant v = c.Lookup(QStringLiteral("SEQ_MSG"), seqMsg,
                                QStringLiteral("COD_MSG;SEQ_MSG;NME_MSG_SIST;NME_FORM;NME_PASTA;NRO_PAGINA;NME_CAMPO_FOCUS;"
                                               "NME_TABELA;NME_CAMPO;NME_CHAVES;DSC_MSG;NME_CAMPO_TITULO;MODULO;TELA;REGRA"));
    if (!v.isValid()) throw plat::Exception(QStringLiteral("Regra de erro %1 inexistente no catálogo").arg(seqMsg));
    const QVariantList l = v.toList();
    TRegraErro r;
    r.codMsg = l[0].toInt();
    r.seqMsg = l[1].toInt();
    r.mensagem = l[2].toString();
    r.janela = l[3].toString();
    r.pasta = l[4].toString();
    r.pagina = l[5].toInt();
    r.campoFoco = l[6].toString();
    r.tabela = l[7].toString();
    r.campo = l[8].toString();
    r.chaves = l[9].toString();
    r.descricao = l[10].toString();
    r.campoTitulo = l[11].toString();
    r.modulo = l[12].toString();
    r.tela = l[13].toString();
    r.regra = l[14].toString();
    return r;
}

void TdtmDexModuloErrosAvisos::registraErro(int secao, int& registro, const QString& tituloRegistro, bool temTitulo,
                                            const TRegraErro& regra, const QVariantList& chaves)
{
    // A record node is made lazily, on the first titled error of a row. The caller resets
    // `registro` to -1 for each row and passes it by reference, so all titled errors of one row
    // share one node, titled by the first rule that fired.
    TSecaoVerificada& s = m_secoes[std::size_t(secao)];
    if (temTitulo && registro < 0) {
        TRegistroVerificado r;
        r.titulo = tituloRegistro;
        s.registros.push_back(r);
        registro = int(s.registros.size()) - 1;
    }
    TErroVerificado e;
    // Numbers are 1-based and the section keeps number-1. With three errors already listed, the
    // new one is "4" and is stored at index 3. Only the first four key values are kept.
    e.numero = int(m_erros.size()) + 1;
    e.seqMsg = regra.seqMsg;
    e.texto = QStringLiteral("Erro ") + QString::number(regra.seqMsg) + QStringLiteral(": ") + regra.mensagem;
    e.chaves = chaves.mid(0, 4);
    e.secao = secao;
    e.registro = temTitulo ? registro : -1;
    m_erros.push_back(e);
    if (temTitulo) s.registros[std::size_t(registro)].erros.push_back(e.numero - 1);
    else s.errosSemRegistro.push_back(e.numero - 1);
}

void TdtmDexModuloErrosAvisos::registraFalha(const QString& texto)
{
    // The failure is listed like an error, so it is counted and shown, and the file is
    // never generated after a check that did not complete.
    m_falha = texto;
    // The failure attaches to the last section opened, which is the one running when the exception
    // came. When nothing was opened yet, as with a failed save or a missing catalogue, a
    // "Verificação" section is created.
    int secao = m_secoes.empty() ? novaSecao(QStringLiteral("Verificação"), QStringLiteral("Verificacao")) : int(m_secoes.size()) - 1;
    TErroVerificado e;
    e.numero = int(m_erros.size()) + 1;
    e.seqMsg = 0;
    e.texto = QStringLiteral("A verificação de erros não pôde ser concluída: ") + texto;
    e.secao = secao;
    m_erros.push_back(e);
    m_secoes[std::size_t(secao)].errosSemRegistro.push_back(e.numero - 1);
    // This sets ComErros even if the section never got its state. There is no kMaximoErros check
    // here, so the failure can be listed as the 51st error.
    m_secoes[std::size_t(secao)].estado = TEstadoSecao::ComErros;
}

QVariant TdtmDexModuloErrosAvisos::ValorCampo(plat::TDataSet& t, const QString& campo) const
{
    // A worked-out field wins over a stored column of the same name, compared case-insensitively,
    // but only for the exact dataset it was registered on. Any other name reads the stored field.
    for (const TCalculado& c : m_calculados)
        if (c.tabela == &t && c.campo.compare(campo, Qt::CaseInsensitive) == 0) return c.valor(t);
    return t.FieldByName(campo).AsVariant();
}

QString TdtmDexModuloErrosAvisos::tituloDe(plat::TDataSet& t, const QString& campoTitulo) const
{
    const QVariant v = ValorCampo(t, campoTitulo);
    // A null title becomes "Não Existe Informação"; any other title is cut to its first 100
    // characters.
    if (v.isNull() || !v.isValid()) return QStringLiteral("Não Existe Informação");
    return v.toString().left(100);
}

namespace {

// Loads a table of the session folder for the check. A missing file means nothing was
// recorded; a file that is there but cannot be read stops the check (it is never taken as
// an empty table, which would let the file be generated unchecked).
bool carregaTabelaVerificada(plat::TClientDataSet& tabela, const QString& arquivo)
{
    // Existence is checked first, ignoring case, so a failed load can be told apart. A present but
    // unreadable file raises, while an absent one returns false.
    const bool existe = plat::fileExistsNoCase(Ambiente().pastaSessao, arquivo + QStringLiteral(".cds"));
    if (CarregaTabela(tabela, arquivo, mbSessao, false)) return true;
    if (existe)
        throw plat::Exception(QStringLiteral("A tabela %1 da sessão está danificada e não pôde ser lida.").arg(arquivo));
    return false;
}

} // namespace

void TdtmDexModuloErrosAvisos::VerificaTabela(plat::TClientDataSet& tabela, const QString& arquivo, const QString& legenda,
                                              const QString& secaoNome)
{
    const int secao = novaSecao(legenda, secaoNome);
    // Closing first keeps rows from a previous run from being checked again when the load fails.
    tabela.Close();
    // The empty catalogue table gives a loop with no rows, so the section ends SemErros.
    if (!carregaTabelaVerificada(tabela, arquivo) && !tabela.Active())
        dexcat::CriaTabela(tabela, arquivo);   // no file: nothing recorded, nothing missing
    const std::vector<TRegraErro> regras = regrasDaSecao(secaoNome);
    tabela.First();
    // Both loops stop at kMaximoErros, so a row can be left partway through its rules.
    while (!tabela.Eof() && TotalErros() < kMaximoErros) {
        // Reset for each row, so a row gets at most one record node.
        int registro = -1;
        for (const TRegraErro& r : regras) {
            if (TotalErros() >= kMaximoErros) break;
            // A rule fires only when its field is empty, and its key values are read from the same
            // row to locate the error.
            if (!vazio(ValorCampo(tabela, r.campo))) continue;
            QVariantList chaves;
            for (const QString& c : r.camposChave()) chaves << ValorCampo(tabela, c);
            const bool temTitulo = !r.campoTitulo.isEmpty();
            registraErro(secao, registro, temTitulo ? tituloDe(tabela, r.campoTitulo) : QString(), temTitulo, r, chaves);
        }
        tabela.Next();
    }
    TSecaoVerificada& s = m_secoes[std::size_t(secao)];
    const bool temErros = !s.registros.empty() || !s.errosSemRegistro.empty();
    // The section is ComErros when it has errors. Without errors it is SemErros only if the cap
    // was not reached; otherwise it is NaoVerificada, because rows went unchecked. For example, 50
    // errors from earlier sections make this one show "Sem Revisão".
    s.estado = temErros ? TEstadoSecao::ComErros : (TotalErros() < kMaximoErros ? TEstadoSecao::SemErros : TEstadoSecao::NaoVerificada);
}

void TdtmDexModuloErrosAvisos::VerificaEdicaoEventos()
{
    const int secao = novaSecao(QStringLiteral("Produção Intelectual"), QStringLiteral("ProducaoIntelectual"));
    cdsEdicaoEvento.Close();
    if (!carregaTabelaVerificada(cdsEdicaoEvento, QStringLiteral("Producao_EdicaoAnais")))
        dexcat::CriaTabela(cdsEdicaoEvento, QStringLiteral("Producao_EdicaoAnais"));
    cdsProducoesSelecionadas.Close();
    if (!carregaTabelaVerificada(cdsProducoesSelecionadas, QStringLiteral("Fl_Producoes_Selecionadas")))
        dexcat::CriaTabela(cdsProducoesSelecionadas, QStringLiteral("Fl_Producoes_Selecionadas"));
    const std::vector<TRegraErro> regras = regrasDaSecao(QStringLiteral("ProducaoIntelectual"));
    plat::TClientDataSet& p = cdsProducoesSelecionadas;
    p.First();
    while (!p.Eof() && TotalErros() < kMaximoErros) {
        int registro = -1;
        // Only productions whose type code starts with "12" are checked. Each is checked against
        // its edition row, found by SEQ_PRODUCAO, and its title comes from the production row.
        const bool anais = p.FieldByName(QStringLiteral("COD_TIPO_PRODUCAO")).AsString().startsWith(QLatin1String("12"));
        if (anais) {
            const QVariant seq = p.FieldValue(QStringLiteral("SEQ_PRODUCAO"));
            // Locate moves cdsEdicaoEvento to the matching edition, so the FieldByName reads below
            // come from that row.
            const bool temEdicao = cdsEdicaoEvento.Locate(QStringLiteral("SEQ_PRODUCAO"), seq);
            for (const TRegraErro& r : regras) {
                if (TotalErros() >= kMaximoErros) break;
                // With an edition row, a filled field passes. Without one, every rule fires,
                // because the edition is missing altogether.
                if (temEdicao && !vazio(cdsEdicaoEvento.FieldByName(r.campo).AsVariant())) continue;
                if (!temEdicao) cdsEdicaoEvento.FieldByName(r.campo);   // a rule naming a missing field still fails
                // Without an edition row of its own the keys come from the production itself,
                // so the navigation reaches this production and no other.
                QVariantList chaves;
                for (const QString& c : r.camposChave())
                    chaves << (temEdicao ? cdsEdicaoEvento.FieldByName(c).AsVariant() : p.FieldByName(c).AsVariant());
                const bool temTitulo = !r.campoTitulo.isEmpty();
                registraErro(secao, registro, temTitulo ? tituloDe(p, r.campoTitulo) : QString(), temTitulo, r, chaves);
            }
        }
        p.Next();
    }
    TSecaoVerificada& s = m_secoes[std::size_t(secao)];
    const bool temErros = !s.registros.empty() || !s.errosSemRegistro.empty();
    s.estado = temErros ? TEstadoSecao::ComErros : (TotalErros() < kMaximoErros ? TEstadoSecao::SemErros : TEstadoSecao::NaoVerificada);
}

void TdtmDexModuloErrosAvisos::preparaTabelas()
{
    // The load results are not checked. A helper left closed makes the worked-out values fall back
    // to "Pesquisador" and to a null level.
    cdsRecursoHumano.Close();
    CarregaTabela(cdsRecursoHumano, QStringLiteral("En_Recurso_Humano"), mbSessao, false);
    cdsNivelForm.Close();
    CarregaTabela(cdsNivelForm, QStringLiteral("En_Nivel_Form"), mbTabelas, false);
}

int TdtmDexModuloErrosAvisos::VerificaErros()
{
    limpa();
    TftkvEvolucao* janela = nullptr;
    plat::HourGlass ampulheta;
    MostraEvolucao(janela, QStringLiteral("Procurando erros . . . "), QStringLiteral("Aguardar . . . "), 0, 1);
    // The guard's destructor closes the progress window on every exit, including an exception the
    // catch below does not take.
    struct Fecha {
        TftkvEvolucao*& j;
        ~Fecha() { FechaEvolucao(j); }
    } fecha{janela};
    try {
        // The session is saved first, so the check reads the files as just written.
        if (GravaSessao) GravaSessao();
        // The catalogue is loaded once and then reused by later runs.
        if (!CatalogoCarregado()) CarregaCatalogo();
        preparaTabelas();
        struct Secao { const char* legenda; const char* nome; plat::TClientDataSet* tabela; const char* arquivo; };
        const Secao secoes[] = {
            {"Formação acadêmica", "Formacao", &cdsFormacaoMaxima, "Fl_Formacao_Maxima"},
            {"Outras atuações", "OutraAtuacao", &cdsEn_Outra_Atuacao, "Fl_Outra_Atuacao"},
            {"Atividades de formação", "Treinamento", &cdsEn_Treinamento, "En_Treinamento"},
        };
        for (const Secao& s : secoes) {
            DefineStatus(janela, QString::fromUtf8(s.legenda));
            VerificaTabela(*s.tabela, QString::fromUtf8(s.arquivo), QString::fromUtf8(s.legenda), QString::fromUtf8(s.nome));
        }
        // When the session has no edition file, an empty one is created and saved, so the file
        // exists after the check whatever the production section finds.
        if (!plat::fileExistsNoCase(Ambiente().pastaSessao, QStringLiteral("Producao_EdicaoAnais.cds"))) {
            plat::TClientDataSet vazia;
            dexcat::CriaTabela(vazia, QStringLiteral("Producao_EdicaoAnais"));
            SalvaTabela(vazia, QStringLiteral("Producao_EdicaoAnais"), true);
        }
        DefineStatus(janela, QStringLiteral("Produção Intelectual"));
        VerificaEdicaoEventos();
    } catch (const std::exception& e) {
        registraFalha(plat::exceptionText(e));
    }
    return TotalErros();
}

QString TdtmDexModuloErrosAvisos::MensagemSecao(const TSecaoVerificada& s)
{
    switch (s.estado) {
    case TEstadoSecao::ComErros: return QStringLiteral("Clique sobre os erros");
    case TEstadoSecao::SemErros: return QStringLiteral("Sem Erros");
    case TEstadoSecao::NaoVerificada: return QStringLiteral("Sem Revisão");
    }
    return {};
}

QStringList TdtmDexModuloErrosAvisos::Relatorio() const
{
    QStringList l;
    for (const TSecaoVerificada& s : m_secoes) {
        // Sections without errors are left out. Errors without a record come first at four spaces,
        // followed by each record title at two spaces with its own errors beneath it.
        if (s.registros.empty() && s.errosSemRegistro.empty()) continue;
        l << s.legenda;
        for (int e : s.errosSemRegistro) l << QStringLiteral("    ") + m_erros[std::size_t(e)].texto;
        for (const TRegistroVerificado& r : s.registros) {
            l << QStringLiteral("  ") + r.titulo;
            for (int e : r.erros) l << QStringLiteral("    ") + m_erros[std::size_t(e)].texto;
        }
    }
    return l;
}
