#include "settings/LayoutChoices.h"

namespace wenlark {

void installLayoutChoices(PanelState& panel, DocumentHost& host)
{
    for (PanelControl control : {PanelControl::TrackBarSpace, PanelControl::RadioGroupSideSpace,
                                 PanelControl::ChkBoxTopSpace, PanelControl::ChkPageNumbShow})
        panel.setChangeHandler(control, [&host] { host.repaint(); });
    // The automatic bookmarks are the chapter ticks of the bar: it is drawn again at once.
    panel.setChangeHandler(PanelControl::CheckBoxAutoLab, [&host] { host.showBookmarkBar(); });
}

} // namespace wenlark
