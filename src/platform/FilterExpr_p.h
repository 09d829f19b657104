#pragma once
// Compiled text filters of datasets (internal to the table engine).
//
// Grammar (keywords ignore case):
//   condition  := term { OR term }
//   term       := factor { AND factor }
//   factor     := NOT factor | predicate
//   predicate  := '(' condition ')'
//               | operand ( ('=' | '<>' | '<' | '>' | '<=' | '>=') operand
//                         | LIKE 'pattern' | IN '(' literal { ',' literal } ')'
//                         | IS [NOT] NULL )
//               | boolean-field
//   operand    := field | [field name] | 'text' | number | -number | TRUE | FALSE | NULL
//                 | '(' operand ')'
// Text literals use single quotes with '' for a quote. A literal compared with a field is
// converted to the field's type once, when the filter is compiled. Comparisons involving
// null are unknown (three-valued logic); a row passes only when the condition is true.
#include "platform/DataSet.h"

#include <cstdint>
#include <memory>

namespace plat {

class TFilterExpr {
public:
    // Raises EFilterError naming the text when it does not parse, names a field the dataset
    // lacks, or converts a literal that does not fit its field.
    static std::unique_ptr<TFilterExpr> compile(const QString& text, const TDataSet& ds, TFilterOptions options);
    ~TFilterExpr();
    // Evaluates on a row of the dataset's store.
    bool matches(const TDataSet& ds, std::uint32_t slot) const;
    bool isEmpty() const { return !m_root; }

    struct Node;
private:
    TFilterExpr() = default;
    std::unique_ptr<Node> m_root;
};

// LIKE matching with '%' (any run) and '_' (one character).
bool likeMatch(QStringView text, QStringView pattern, bool caseInsensitive);

} // namespace plat
