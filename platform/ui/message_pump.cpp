#include "platform/ui/message_pump.h"

namespace platform::ui {

void PumpMessages(TWindowHandle /*window*/)
{
}

}  // namespace platform::ui
