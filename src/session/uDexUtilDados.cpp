/*
 * Two helpers: PreparaConsulta sets the query's name, database and catalogue text in that order;
 * LimitaFaixa installs a validation handler on the field.
 */
#include "session/uDexUtilDados.h"

#include "components/utkvDialogs.h"
#include "cvdb/utkvDataSet.h"

void PreparaConsulta(TtkvDataSet& q, TDAODatabase& banco, const QString& unidade, const char* nome)
{
    q.SetName(QString::fromLatin1(nome));
    q.SetDatabase(&banco);
    q.LoadQuery(unidade, QString::fromLatin1(nome));
}

void LimitaFaixa(plat::TField& f, int maximo)
{
    f.OnValidate = [maximo](plat::TField& campo) {
        if (campo.IsNull()) return;
        const std::int32_t v = campo.AsInteger();
        // With maximo 99, values 0 to 99 pass, while -1 and 100 show the message and abort.
        if (v >= 0 && v <= maximo) return;
        MostraMensagem(QStringLiteral("O valor deve estar compreendido entre %1 e %2.")
                           .arg(QStringLiteral("0"), QString::number(maximo)));
        plat::Abort();
    };
}
