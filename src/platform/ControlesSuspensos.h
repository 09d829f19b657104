#pragma once
// The controls bound to a dataset stop following it for the length of a block (a long walk
// or a bulk change repaints once, at the end) and follow it again when the block ends, also
// when an error leaves it.
#include "platform/DataSet.h"

namespace plat {

class TControlesSuspensos {
public:
    explicit TControlesSuspensos(TDataSet& ds) : m_ds(ds) { m_ds.DisableControls(); }
    ~TControlesSuspensos()
    {
        try {
            m_ds.EnableControls();
        } catch (...) {
            // A control that fails to repaint must not end the process while an error is
            // already on its way out of the block.
        }
    }
    TControlesSuspensos(const TControlesSuspensos&) = delete;
    TControlesSuspensos& operator=(const TControlesSuspensos&) = delete;

private:
    TDataSet& m_ds;
};

} // namespace plat
