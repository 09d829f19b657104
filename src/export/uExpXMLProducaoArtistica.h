#pragma once
// Artistic productions (codes starting with "3"): eight kinds under `artistica`, all with their
// details in "En_Artistica_Demais.cds".
#include "export/uExpXMLProducoes.h"

namespace artistica {
const TDescricaoTipo& TApresentacaoObraArtistica();   // "31"  apresentacao_obra_artistica
const TDescricaoTipo& TArranjoMusical();              // "32"  arranjo_musical
const TDescricaoTipo& TComposicaoMusical();           // "33"  composicao_musical
const TDescricaoTipo& TCursoCurtaDuracao();           // "34"  curso_art_curta_duracao
const TDescricaoTipo& TProgamaRadioTV();              // "35"  programa_art_radio_tv
const TDescricaoTipo& TObraArtesVisuais();            // "36"  obra_artes_visuais
const TDescricaoTipo& TSonoplastia();                 // "37"  sonoplastia
const TDescricaoTipo& TOutraProducaoArtistica();      // "3Z"  outra_producao_artistica
} // namespace artistica

class TProducaoArtistica : public TProducoes {
public:
    using TProducoes::TProducoes;
    void GerarProducoes(IXMLQuorel_docente raiz) override;
    static const TDescricaoFamilia& Familia();
};
