/*
 * Runs a modal dialog through a replaceable function kept in a function-local static, or through
 * exec() when that function is empty.
 */
#include "model/ui/ModalRun.h"

#include <QDialog>

namespace {
std::function<int(QDialog&)>& Runner()
{
    static std::function<int(QDialog&)> runner;
    return runner;
}
} // namespace

int RunModal(QDialog& dialog)
{
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

void SetModalRunner(std::function<int(QDialog&)> runner)
{
    Runner() = std::move(runner);
}
