#pragma once
// Data-aware edit controls of the pages: each shows one field of the current record of a data
// source and, unless read-only, writes what the professor typed back into it (the record goes
// into edit state first, as the data source allows).
//
//   TtkvDBEdit            a line edit (a text converter may show a looked-up text instead)
//   TtkvDBCheckBox        a check box for a field holding ValorMarcado / ValorDesmarcado
//   TtkvDBSpinEdit        the year field: limits, the base year's century rule, what a value
//                         outside the limits does; its spin buttons show only while focused
//   TtkvDBLookupComboBox  a drop-down list of a list dataset's rows (the list fields shown
//                         side by side) that stores the chosen row's key field
//   TtkvDBMemo            a memo with a typing limit; stored line breaks are "\r\n"
//
//   auto* e = new TtkvDBEdit(pagina);
//   e->setObjectName("edtNome");
//   e->SetDataSource(&dtsPesquisador);
//   e->SetDataField("NME_RH");
//   e->setReadOnly(true);
//
//   TtkvDBLookupComboBox uf(painel);
//   uf.SetDataSource(&dsrOutraAtuacao);
//   uf.SetDataField("Cod_UF");
//   uf.SetListSource(&dstUF, "SGL_UF", "SGL_UF;DSC_UF");   // shows "DF - DISTRITO FEDERAL"
//   uf.AoFechar = [&] { ... };       // the list closed up, or the control lost the focus
//
// Typing into an edit puts the record into edit state at once (the dataset shows it is being
// changed); the text is written when the control is left (editing finished) and when the
// dataset asks its controls for pending edits before a post. A check box or list item is
// written when chosen, a memo as it is typed. A value the dataset refuses is shown to the
// professor (an abort silently) and the control shows the field again. Nothing is written
// while the dataset is closed.
#include "platform/DataSet.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The link of one control to one field: tells the control when the field's value may have
// changed and when the dataset wants the pending edit.
class TtkvLigacaoCampo : public plat::TDataLink {
public:
    QString campo;
    std::function<void()> aoMudar;    // show the field's value again
    std::function<void()> aoGravar;   // write the pending edit
    // The field of the current record; null while closed or when the dataset lacks it.
    plat::TField* Campo() const;
    // Puts the record into edit state (as the source allows) and returns the field to write;
    // null when it cannot be written.
    plat::TField* CampoParaGravar();

protected:
    void ActiveChanged() override { avisa(); }
    void DataSetChanged() override { avisa(); }
    void RecordChanged(plat::TField* f) override
    {
        if (!f || f->FieldName().compare(campo, Qt::CaseInsensitive) == 0) avisa();
    }
    void EditingChanged() override { avisa(); }
    void UpdateData() override
    {
        if (aoGravar) aoGravar();
    }

private:
    void avisa()
    {
        if (aoMudar) aoMudar();
    }
};

class TtkvDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TtkvDBEdit(QWidget* parent = nullptr);
    void SetDataSource(plat::TDataSource* fonte) { m_link.SetDataSource(fonte); mostra(); }
    plat::TDataSource* DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString& campo) { m_link.campo = campo; mostra(); }
    QString DataField() const { return m_link.campo; }
    plat::TField* Field() const { return m_link.Campo(); }
    // The text shown for a value (read-only lookups: a code shown as its name). Without it
    // the typing is limited to the field's size.
    std::function<QString(const QVariant& valor)> Texto;
    // Writes the text into the field now (editing finished).
    void Grava();
    void mostra();

private:
    void digitado();
    TtkvLigacaoCampo m_link;
    bool m_mostrando = false;
};

class TtkvDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TtkvDBCheckBox(const QString& texto, QWidget* parent = nullptr);
    void SetDataSource(plat::TDataSource* fonte) { m_link.SetDataSource(fonte); mostra(); }
    void SetDataField(const QString& campo) { m_link.campo = campo; mostra(); }
    QString DataField() const { return m_link.campo; }
    QString ValorMarcado = QStringLiteral("1");
    QString ValorDesmarcado = QStringLiteral("0");
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool r);
    void mostra();

protected:
    void nextCheckState() override;

private:
    TtkvLigacaoCampo m_link;
    bool m_readOnly = false;
};

// What a year outside the limits does.
enum TtkvAcaoForaLimite { flColocarLimite, flLimpar, flMostrarMensagem, flMostrarMensagemNaoAlteraCampo };

class TtkvDBSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TtkvDBSpinEdit(QWidget* parent = nullptr);
    void SetDataSource(plat::TDataSource* fonte) { m_link.SetDataSource(fonte); mostra(); }
    void SetDataField(const QString& campo) { m_link.campo = campo; mostra(); }
    QString DataField() const { return m_link.campo; }

    int MinValue = 0;
    int MaxValue = 0;
    int AnoBase = 0;
    TtkvAcaoForaLimite AcaoForaLimite = flColocarLimite;
    QString FraseAcaoMostrarMSG = QStringLiteral("O valor deve estar compreendido entre %d e %d");

    // The year a typed text stands for: nullopt for an empty text (the field becomes null);
    // two-digit years take the base year's century, limits apply as AcaoForaLimite says
    // (`foraDosLimites` tells the caller whether the typed value was outside them).
    std::optional<int> AnoDigitado(const QString& texto, bool* foraDosLimites = nullptr) const;
    // Reads the text back into the field (leaving the control, Enter, before a post).
    void Grava();
    // The text as typed (not yet read back).
    void DefineTexto(const QString& texto) { lineEdit()->setText(texto); }
    void mostra();
    void stepBy(int passos) override;

protected:
    QValidator::State validate(QString& entrada, int& pos) const override;
    StepEnabled stepEnabled() const override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    TtkvLigacaoCampo m_link;
    bool m_mostrando = false;
};

class TtkvDBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TtkvDBLookupComboBox(QWidget* parent = nullptr);
    void SetDataSource(plat::TDataSource* fonte) { m_link.SetDataSource(fonte); mostra(); }
    void SetDataField(const QString& campo) { m_link.campo = campo; mostra(); }
    QString DataField() const { return m_link.campo; }
    // The list: the key field is stored, the list fields ("SGL_UF;DSC_UF") are shown joined by
    // " - ". Its rows are read once per call (and again when the list was empty), through the
    // rows the list shows, without moving its cursor.
    void SetListSource(plat::TDataSet* lista, const QString& campoChave, const QString& camposLista);
    void RecarregaLista();
    // The key of the item shown; the key the record holds (invalid when none).
    QVariant KeyValue() const { return currentData(); }
    QVariant Chave() const;
    QString TextoMostrado() const { return currentText(); }
    // The item of a key; keys compare as the CV's database does, letter case aside.
    int ItemDaChave(const QVariant& chave) const;
    // Chooses an item by its key as the professor would: the record goes into edit and the
    // key is stored; false when the key is not in the list or the field refused it.
    bool Escolhe(const QVariant& chave);
    void mostra();

    // The list closed up, or the control lost the focus (not to its own list).
    std::function<void()> AoFechar;
    void hidePopup() override;

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool grava(const QVariant& chave);
    TtkvLigacaoCampo m_link;
    plat::TDataSet* m_lista = nullptr;
    QString m_chave;
    QStringList m_camposLista;
    bool m_mostrando = false;
};

// A memo bound to a text field, written as it is typed. At most Maximo characters of the
// stored form are typed (a line break counts two); 0: the field's size.
class TtkvDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TtkvDBMemo(QWidget* parent = nullptr);
    void SetDataSource(plat::TDataSource* fonte) { m_link.SetDataSource(fonte); mostra(); }
    void SetDataField(const QString& campo) { m_link.campo = campo; mostra(); }
    QString DataField() const { return m_link.campo; }
    int Maximo = 0;
    void mostra();

private:
    void mudou();
    TtkvLigacaoCampo m_link;
    bool m_mostrando = false;
};
