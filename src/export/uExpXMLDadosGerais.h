#pragma once
// Writers of the general data of the delivery file, run by the driver in this order: the root's
// attributes, `dados_pessoais`, `formacao`, `outra_atuacao`, `atividade_treinamento` and
// `co_autores`. They read the session folder's table files and write what they read through the
// typed setters, without value checks.
#include "export/uExpXMLNorvaClass.h"

#include <QSet>

class TQuorelDocente : public TCurriculo {
public:
    using TCurriculo::TCurriculo;
    void Gerar(IXMLQuorel_docente raiz) override;   // from Fl_Info_Gerais
};

class TDadosPessoais : public TCurriculo {
public:
    using TCurriculo::TCurriculo;
    void Gerar(IXMLQuorel_docente raiz) override;   // from En_Recurso_Humano
};

class TFormacao : public TCurriculo {
public:
    using TCurriculo::TCurriculo;
    void Gerar(IXMLQuorel_docente raiz) override;   // from Fl_Formacao_Maxima
};

class TOutraAtuacao : public TCurriculo {
public:
    using TCurriculo::TCurriculo;
    void Gerar(IXMLQuorel_docente raiz) override;   // from Fl_Outra_Atuacao
};

class TAtividadeTreinamento : public TCurriculo {
public:
    using TCurriculo::TCurriculo;
    void Gerar(IXMLQuorel_docente raiz) override;   // from En_Treinamento
};

// The co-authors (SEQ_COAUTOR) of the selected productions: their authorship rows with a key.
QSet<qlonglong> CoautoresSelecionados(plat::TClientDataSet& selecionadas, plat::TClientDataSet& autorias);
// How many co-authors the delivery file of a saved session carries (the session folder's
// table files); raises when a file is missing or unreadable.
int ContaCoautoresSessao(const QString& pastaSessao);

class TCoAutores : public TCurriculo {
public:
    using TCurriculo::TCurriculo;
    void Gerar(IXMLQuorel_docente raiz) override;   // co-authors of the selected productions
};

// The agency's country code of a country name from the country file ("PaisesVitrumNorva.cds",
// opened by the writer): the empty text for an empty name, else the `Codigo` of the first row
// (in the table's current order) whose `DSC_ABREV` equals the name exactly, "ZZ" when there is
// none or its code is empty. The name is compared as a value, never pasted into a filter.
QString CodigoPaisArquivo(plat::TClientDataSet& paises, const QString& nome);

// `nivel_treinamento` of a training level code: 2 E, 9 F, X A, D E, E E, 4 D, 8 X, 5 P; any other
// code gives the empty text.
QString NivelTreinamento(const QString& codigo);
