#pragma once
// Small pieces every data module of a session needs: the null test of a field value, the
// preparation of a query of the SQL catalogue, and the 0..N rule of the count fields.
#include <QString>
#include <QVariant>

class TDAODatabase;
class TtkvDataSet;
namespace plat {
class TField;
}

// A value that is there: valid and not null (an empty text counts as a value).
inline bool TemValor(const QVariant& v) { return v.isValid() && !v.isNull(); }

// Names the query after its component, sets its database and loads its text and parameters
// from the unit's part of the SQL catalogue.
void PreparaConsulta(TtkvDataSet& q, TDAODatabase& banco, const QString& unidade, const char* nome);

// A count kept between 0 and `maximo`: another value is shown ("O valor deve estar
// compreendido entre 0 e N.") and refused; the field keeps what it had. Null passes.
void LimitaFaixa(plat::TField& f, int maximo);
