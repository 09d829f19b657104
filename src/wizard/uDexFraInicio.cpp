/*
 * Builds the identification page as two group boxes of read-only edits and check boxes, with each
 * label stacked above its field. PreparaExibicao must run before anything is shown: it binds the
 * personal edits to the professor query and the degree edits to the highest-degree clone dataset,
 * sets every hint, and swaps CPF for passport where needed. The area picker is the only path that
 * writes. AreaClicada seeds the picker with the row's current code, and AreaConfirmada writes the
 * chosen code and name back into that row. Until PreparaExibicao has stored the session,
 * AreaConfirmada changes nothing.
 */
#include "wizard/uDexFraInicio.h"

#include "components/utkvAreaConhecButton.h"
#include "components/utkvDBControles.h"
#include "environment/uDexGlobal.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexModulosSessao.h"
#include "store/uDexDataModuloClones.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Suffix added to the hint of each field the professor cannot change here; the update date and the
// area hints go without it.
const QString kAlterar = QStringLiteral(" (alterar somente no Sistema de Currículos Vitrum)");

} // namespace

TfraInicio::TfraInicio(QWidget* parent) : TDexQuadroAssistente(parent)
{
    setObjectName(QStringLiteral("fraInicio"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);
    auto* lay = new QVBoxLayout(this);

    // Every field is read-only; with fundo set, its base colour takes the palette's Light colour,
    // and only edtArea is built without it.
    auto campo = [this](QGroupBox* grupo, const char* nome, bool fundo) {
        auto* e = new TtkvDBEdit(grupo);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        if (fundo) {
            QPalette p = e->palette();
            p.setColor(QPalette::Base, p.color(QPalette::Light));
            e->setPalette(p);
        }
        return e;
    };
    // The label's object name comes from the field's name with its first three characters
    // replaced, so "edtNome" gives "lblNome"; labels marked sublinhado are kept for underlining in
    // PreparaExibicao.
    auto rotulo = [this](QGroupBox* grupo, QWidget* campo, const QString& texto, bool sublinhado) {
        auto* l = new QLabel(texto, grupo);
        l->setObjectName(QStringLiteral("lbl") + campo->objectName().mid(3));
        l->setBuddy(campo);
        if (sublinhado) m_sublinhados << l;
        return l;
    };
    // Each logical row takes two grid rows, label above field: linha 3 puts the label in grid row
    // 6 and the field in grid row 7.
    auto poe = [](QGridLayout* g, QLabel* l, QWidget* w, int linha, int coluna, int largura = 1) {
        g->addWidget(l, linha * 2, coluna, 1, largura);
        g->addWidget(w, linha * 2 + 1, coluna, 1, largura);
    };

    grpDadosPessoais = new QGroupBox(QStringLiteral(" Dados pessoais "), this);
    grpDadosPessoais->setObjectName(QStringLiteral("grpDadosPessoais"));
    auto* g1 = new QGridLayout(grpDadosPessoais);
    edtNome = campo(grpDadosPessoais, "edtNome", true);
    edtNomeCitacao = campo(grpDadosPessoais, "edtNomeCitacao", true);
    edtDataAtualizacao = campo(grpDadosPessoais, "edtDataAtualizacao", true);
    edtCpf = campo(grpDadosPessoais, "edtCpf", true);
    edtNacionalidade = campo(grpDadosPessoais, "edtNacionalidade", true);
    edtSexo = campo(grpDadosPessoais, "edtSexo", true);
    edtAnoNascimento = campo(grpDadosPessoais, "edtAnoNascimento", true);
    edtEmail = campo(grpDadosPessoais, "edtEmail", true);
    poe(g1, rotulo(grpDadosPessoais, edtNome, QStringLiteral("Nome"), true), edtNome, 0, 0, 3);
    poe(g1, rotulo(grpDadosPessoais, edtNomeCitacao, QStringLiteral("Nome em citações bibliográficas"), false), edtNomeCitacao, 1, 0, 2);
    poe(g1, rotulo(grpDadosPessoais, edtDataAtualizacao, QStringLiteral("Data última atualização"), false), edtDataAtualizacao, 1, 2);
    lblCpf = rotulo(grpDadosPessoais, edtCpf, QStringLiteral("CPF"), true);
    poe(g1, lblCpf, edtCpf, 2, 0);
    poe(g1, rotulo(grpDadosPessoais, edtNacionalidade, QStringLiteral("Nacionalidade"), true), edtNacionalidade, 2, 1);
    poe(g1, rotulo(grpDadosPessoais, edtSexo, QStringLiteral("Sexo"), true), edtSexo, 2, 2);
    poe(g1, rotulo(grpDadosPessoais, edtAnoNascimento, QStringLiteral("Ano de nascimento"), true), edtAnoNascimento, 3, 0);
    poe(g1, rotulo(grpDadosPessoais, edtEmail, QStringLiteral("E-mail"), true), edtEmail, 3, 1, 2);
    lay->addWidget(grpDadosPessoais);

    grpFormacao = new QGroupBox(QStringLiteral(" Formação de maior nível "), this);
    grpFormacao->setObjectName(QStringLiteral("grpFormacao"));
    auto* g2 = new QGridLayout(grpFormacao);
    edtTitulacao = campo(grpFormacao, "edtTitulacao", true);
    edtAno = campo(grpFormacao, "edtAno", true);
    edtPais = campo(grpFormacao, "edtPais", true);
    edtArea = campo(grpFormacao, "edtArea", false);
    edtInstituicao = campo(grpFormacao, "edtInstituicao", true);
    edtSigla = campo(grpFormacao, "edtSigla", true);
    poe(g2, rotulo(grpFormacao, edtTitulacao, QStringLiteral("Nível"), true), edtTitulacao, 0, 0, 2);
    poe(g2, rotulo(grpFormacao, edtAno, QStringLiteral("Ano"), true), edtAno, 0, 2);
    poe(g2, rotulo(grpFormacao, edtPais, QStringLiteral("País"), true), edtPais, 0, 3);
    btnAreaConhecButtonFormacaoMaior = new TtkvAreaConhecButton(grpFormacao);
    btnAreaConhecButtonFormacaoMaior->setObjectName(QStringLiteral("btnAreaConhecButtonFormacaoMaior"));
    btnAreaConhecButtonFormacaoMaior->setIntNivelVisivel(2);
    btnAreaConhecButtonFormacaoMaior->OnClick = [this](TtkvAreaConhecButton&) { AreaClicada(); };
    btnAreaConhecButtonFormacaoMaior->OnConfirm = [this](TtkvAreaConhecButton&) { AreaConfirmada(); };
    auto* area = new QHBoxLayout;
    area->addWidget(edtArea, 1);
    area->addWidget(btnAreaConhecButtonFormacaoMaior);
    // The area is placed by hand in logical row 1 (grid rows 2 and 3) because its field shares a
    // horizontal layout with the picker button.
    g2->addWidget(rotulo(grpFormacao, edtArea, QStringLiteral("Área do conhecimento"), true), 2, 0, 1, 4);
    g2->addLayout(area, 3, 0, 1, 4);
    poe(g2, rotulo(grpFormacao, edtInstituicao, QStringLiteral("Instituição"), true), edtInstituicao, 2, 0, 3);
    poe(g2, rotulo(grpFormacao, edtSigla, QStringLiteral("Sigla"), true), edtSigla, 2, 3);
    auto caixa = [this](const char* nome, const QString& texto) {
        auto* c = new TtkvDBCheckBox(texto, grpFormacao);
        c->setObjectName(QString::fromLatin1(nome));
        c->SetReadOnly(true);
        return c;
    };
    chkTitulacaoIES = caixa("chkTitulacaoIES", QStringLiteral("Titulação na IES do programa"));
    chkPosDoutorado = caixa("chkPosDoutorado", QStringLiteral("Pós-Doutorado"));
    chkLivreDocente = caixa("chkLivreDocente", QStringLiteral("Livre-Docente"));
    g2->addWidget(chkTitulacaoIES, 6, 0, 1, 2);
    g2->addWidget(chkPosDoutorado, 6, 2);
    g2->addWidget(chkLivreDocente, 6, 3);
    // The stretch on the row below the check boxes (grid row 6) pushes the spare height to the
    // bottom of the group.
    g2->setRowStretch(7, 1);
    lay->addWidget(grpFormacao, 1);

    // Tab order: name, nationality, update date, birth year, e-mail, CPF, citation name, sex.
    QWidget* ordem[] = {edtNome, edtNacionalidade, edtDataAtualizacao, edtAnoNascimento, edtEmail, edtCpf, edtNomeCitacao, edtSexo};
    // Links the listed widgets pairwise, so eight entries take seven setTabOrder calls.
    for (int i = 0; i + 1 < int(std::size(ordem)); ++i) setTabOrder(ordem[i], ordem[i + 1]);
}

void TfraInicio::AreaClicada()
{
    // The picker opens on the degree's current area.
    const plat::TDataSet* f = dtsFormacaoMaxima.DataSet();
    // Falls back to an empty code when the dataset is missing or inactive or has no such field, so
    // the picker opens with nothing chosen.
    const plat::TField* c = f && f->Active() ? f->FindField(QStringLiteral("COD_AREA_CONHEC")) : nullptr;
    btnAreaConhecButtonFormacaoMaior->DefineCodigo(c ? c->AsString() : QString());
}

void TfraInicio::AreaConfirmada()
{
    const QString codigo = btnAreaConhecButtonFormacaoMaior->Codigo().trimmed();
    plat::TDataSet* f = dtsFormacaoMaxima.DataSet();
    // A blank code after trimming, a missing, inactive or empty dataset, or no session yet all
    // leave the row untouched.
    if (codigo.isEmpty() || !f || !f->Active() || f->IsEmpty() || !m_sessao) return;
    // Auto-edit is off on this data source, so the row must be put into edit by hand, but only
    // when it is not already editing or inserting.
    if (f->State() != plat::dsEdit && f->State() != plat::dsInsert) f->Edit();
    f->FieldByName(QStringLiteral("COD_AREA_CONHEC")).SetAsString(codigo);
    // The stored name is looked up by code in the principal module, so the name always matches the
    // code just written.
    f->FieldByName(QStringLiteral("NME_AREA_CONHEC")).SetAsString(m_sessao->Principal().NomeAreaConhecimento(codigo));
    f->Post();
}

void TfraInicio::PreparaExibicao(TModulosSessao& sessao)
{
    // Kept for AreaConfirmada, which needs the principal module to name the chosen area.
    m_sessao = &sessao;
    TdtmDexModuloPrincipal& p = sessao.Principal();
    btnAreaConhecButtonFormacaoMaior->dtbDatabase = &sessao.Banco();
    btnAreaConhecButtonFormacaoMaior->Identificador = DadosSessao[sesIdCV].toString();
    dtsPesquisador.SetDataSet(&p.dstPesquisador);
    dtsFormacaoMaxima.SetDataSet(&sessao.Clones().cdsFormacaoMaxima);
    // With auto-edit off, the bound controls cannot put either dataset into edit; only
    // AreaConfirmada does so.
    dtsPesquisador.SetAutoEdit(false);
    dtsFormacaoMaxima.SetAutoEdit(false);

    // Each entry binds one edit to a field of the professor query and gives it its hint.
    const std::tuple<TtkvDBEdit*, const char*, QString> pessoais[] = {
        {edtNome, "NME_RH", QStringLiteral("Nome completo") + kAlterar},
        {edtNomeCitacao, "NME_CITACAO_BIBLIOG", QStringLiteral("Nome em citações bibliográficas") + kAlterar},
        {edtDataAtualizacao, "DTA_ATUALIZACAO_CURRICULO", QStringLiteral("Data da última atualização do Currículo")},
        {edtCpf, "CPF_RH", QStringLiteral("CPF") + kAlterar},
        {edtNacionalidade, "Nacionalidade", QStringLiteral("Nacionalidade") + kAlterar},
        {edtSexo, "Sexo", QStringLiteral("Sexo") + kAlterar},
        {edtAnoNascimento, "Ano", QStringLiteral("Ano de nascimento") + kAlterar},
        {edtEmail, "TXT_EMAIL", QStringLiteral("E-mail para contato") + kAlterar},
    };
    for (const auto& [e, campo, dica] : pessoais) {
        e->SetDataSource(&dtsPesquisador);
        e->SetDataField(QString::fromLatin1(campo));
        e->setToolTip(dica);
    }
    // A foreign professor without CPF is identified by the passport.
    const plat::TField* cpf = p.dstPesquisador.Active() ? p.dstPesquisador.FindField(QStringLiteral("CPF_RH")) : nullptr;
    const plat::TField* nac = p.dstPesquisador.Active() ? p.dstPesquisador.FindField(QStringLiteral("Nacionalidade")) : nullptr;
    if (cpf && nac && cpf->AsString().trimmed().isEmpty() && nac->AsString() == QStringLiteral("Estrangeiro")) {
        lblCpf->setText(QStringLiteral("Passaporte"));
        edtCpf->SetDataField(QStringLiteral("NRO_PASSAPORTE"));
    }

    const std::tuple<TtkvDBEdit*, const char*, QString> formacao[] = {
        {edtTitulacao, "DSC_NIVEL_FORM", QStringLiteral("Titulação máxima") + kAlterar},
        {edtAno, "ANO_TER_FORM", QStringLiteral("Ano de conclusão da titulação") + kAlterar},
        {edtPais, "dsc_pais", QStringLiteral("País onde se titulou") + kAlterar},
        // The area's name as the highest-degree row holds it.
        {edtArea, "NME_AREA_CONHEC", QStringLiteral("Área do conhecimento da titulação ")},
        {edtInstituicao, "NME_INST", QStringLiteral("Instituição onde se titulou") + kAlterar},
        {edtSigla, "SGL_INST", QStringLiteral("Sigla da Instituição onde se titulou") + kAlterar},
    };
    for (const auto& [e, campo, dica] : formacao) {
        e->SetDataSource(&dtsFormacaoMaxima);
        e->SetDataField(QString::fromLatin1(campo));
        e->setToolTip(dica);
    }
    // The three flags come from the same highest-degree row as the degree edits.
    const std::tuple<TtkvDBCheckBox*, const char*, QString> caixas[] = {
        {chkTitulacaoIES, "TitulacaoIES", QStringLiteral("Titulação máxima na própria Instituição do Programa") + kAlterar},
        {chkPosDoutorado, "PosDoutorado", QStringLiteral("Selecionar se possui Pós-Doutorado") + kAlterar},
        {chkLivreDocente, "LivreDocencia", QStringLiteral("Selecionar se possui Livre-Docência") + kAlterar},
    };
    for (const auto& [c, campo, dica] : caixas) {
        c->SetDataSource(&dtsFormacaoMaxima);
        c->SetDataField(QString::fromLatin1(campo));
        c->setToolTip(dica);
    }
    // Labels of the CV's own data are underlined (after the window's look reset them).
    for (QLabel* l : m_sublinhados) {
        // Setting underline again on a label that already has it changes nothing, so repeated
        // calls are harmless.
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
    }
}
