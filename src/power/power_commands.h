// The fixed command lines of the power actions, one table per platform.
#pragma once

#include <span>
#include <string_view>

namespace countdeck {

struct PowerCommand {
  std::string_view action;   // the page's mode id, matched exactly
  std::string_view program;  // found on PATH
  std::span<const std::string_view> arguments;
  std::string_view success_text;
  // logind's method answering whether this user may run the action now ("yes", "challenge",
  // "no", "na"); empty where the platform has no such question.
  std::string_view permission_query = {};
};

namespace power_detail {
inline constexpr std::string_view kWindowsShutdownArgs[] = {"/s", "/t", "0"};
inline constexpr std::string_view kWindowsRestartArgs[] = {"/r", "/t", "0"};
inline constexpr std::string_view kWindowsSleepArgs[] = {"powrprof.dll,SetSuspendState", "0,1,0"};
inline constexpr std::string_view kLinuxShutdownArgs[] = {"poweroff"};
inline constexpr std::string_view kLinuxRestartArgs[] = {"reboot"};
inline constexpr std::string_view kLinuxSleepArgs[] = {"suspend"};
}  // namespace power_detail

inline constexpr PowerCommand kWindowsPowerCommands[] = {
    {"shutdown", "shutdown", power_detail::kWindowsShutdownArgs, "Shutting down"},
    {"restart", "shutdown", power_detail::kWindowsRestartArgs, "Restarting"},
    {"sleep", "rundll32.exe", power_detail::kWindowsSleepArgs, "Sleeping"},
};

inline constexpr PowerCommand kLinuxPowerCommands[] = {
    {"shutdown", "systemctl", power_detail::kLinuxShutdownArgs, "Shutting down", "CanPowerOff"},
    {"restart", "systemctl", power_detail::kLinuxRestartArgs, "Restarting", "CanReboot"},
    {"sleep", "systemctl", power_detail::kLinuxSleepArgs, "Sleeping", "CanSuspend"},
};

// The table of the platform the program was built for.
constexpr std::span<const PowerCommand> PlatformPowerCommands() {
#ifdef _WIN32
  return kWindowsPowerCommands;
#else
  return kLinuxPowerCommands;
#endif
}

}  // namespace countdeck
