#pragma once

#include "model/MessageBox.h"
#include "preview/ListEdit.h"

// The preview's list commands without their windows: every file-type dialog answers No and the
// current list is taken as it is.
class KeepListUi : public cListEditUi
{
public:
    int ShowLink(cCandidate&) override { return mrNo; }
    std::optional<QStringList> ShowCurrentList(const QString&, const QString&,
                                               const QStringList& entries) override
    {
        return entries;
    }
    void CategoriesChanged() override {}
    void SetBusy(bool) override {}
};
