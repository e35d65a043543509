#pragma once
// One style for every command line (zaz's commands and zaz-board), parsed by
// CLI11: `--help` prints the usage on standard output and exits 0; a usage
// error is one line naming the option and the value refused, then a pointer
// to --help, and exit 2. Values are read strictly ("12x", "0x10", " 3" are
// refusals), never by CLI11's own conversions, which take hex and octal.
//
// CLI11 is heavy to compile: only the files that build a command line
// include this.

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "script/Strict.h"

namespace zaz::cli {

/// Reads one value: stores it and returns "", or returns what the value
/// should have been ("a whole number from 1 to 6").
using Take = std::function<std::string(const std::string&)>;

/// An option's help folded to fit beside its name on a 100-column terminal.
inline std::string Wrap(const std::string& help) {
  constexpr size_t kWidth = 68;
  std::string out, line;
  std::istringstream words(help);
  for (std::string word; words >> word;) {
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

/// A parser in the common style, named as the command is typed ("zaz headless").
inline void Style(CLI::App& app) {
  app.set_help_flag("-h,--help", "print this, then stop");
  app.get_formatter()->column_width(30);
  app.get_formatter()->label("REQUIRED", "(needed)");
}

/// An option with a value. Given twice, the last counts (a script may add to
/// a command line), unless `repeatable`, when each one counts.
inline CLI::Option* Value(CLI::App& app, const std::string& name, const std::string& placeholder,
                          const std::string& help, Take take, bool repeatable = false) {
  CLI::Option* o = app.add_option(name);
  o->description(Wrap(help))->type_name(name.rfind('-', 0) == 0 ? placeholder : "");
  o->multi_option_policy(repeatable ? CLI::MultiOptionPolicy::TakeAll : CLI::MultiOptionPolicy::TakeLast);
  o->check(CLI::Validator(
      [take = std::move(take)](std::string& v) {
        const std::string wants = take(v);
        return wants.empty() ? wants : "takes " + wants + ", not \"" + v + "\"";
      },
      "", ""));
  return o;
}

/// A text kept as given (a path, a name, a URL).
inline CLI::Option* Text(CLI::App& app, const std::string& name, const std::string& placeholder,
                         const std::string& help, std::string& into) {
  return Value(app, name, placeholder, help, [&into](const std::string& v) {
    into = v;
    return std::string();
  });
}

/// A flag that takes no value ("--verbose=3" is refused).
inline CLI::Option* Flag(CLI::App& app, const std::string& name, const std::string& help, bool& into) {
  return app.add_flag(name, into, Wrap(help))->disable_flag_override();
}

/// A whole number from lo to hi.
template <typename T>
Take Whole(T& into, long long lo, long long hi) {
  return [&into, lo, hi](const std::string& v) {
    const auto n = script::ParseWhole(v);
    if (!n || *n < lo || *n > hi) return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    into = static_cast<T>(*n);
    return std::string();
  };
}

/// A whole number from 0 up to the largest 64-bit one (a seed).
inline Take Unsigned(uint64_t& into) {
  return [&into](const std::string& v) {
    const auto n = script::ParseUnsigned(v);
    if (!n) return std::string("a whole number from 0 to 18446744073709551615");
    into = *n;
    return std::string();
  };
}

/// A finite number from lo (excluded when `above`) to hi.
inline Take Number(double& into, double lo, double hi, bool above, const std::string& what) {
  return [&into, lo, hi, above, what](const std::string& v) {
    const auto n = script::ParseFinite(v);
    if (!n || *n < lo || (above && *n == lo) || *n > hi) return what;
    into = *n;
    return std::string();
  };
}

/// The command as typed up to its deepest subcommand ("zaz save dump").
inline std::string CommandName(const CLI::App& app) {
  std::string name = app.get_name();
  for (const CLI::App* at = &app; !at->get_subcommands().empty();) {
    at = at->get_subcommands().front();
    name += " " + at->get_name();
  }
  return name;
}

/// CLI11's complaint said in the common style: the option first, then what is wrong.
inline std::string Complaint(const CLI::App& app, const CLI::ParseError& e) {
  std::string why = e.what();
  const std::vector<std::string> left = app.remaining(true);
  if (dynamic_cast<const CLI::ExtrasError*>(&e) && !left.empty()) {
    // CLI11 names the extras last first; the first one typed is the one to fix.
    return (left.front().rfind('-', 0) == 0 ? "unknown option: " : "unexpected argument: ") + left.front();
  }
  if (why == "A subcommand is required") {
    std::string names;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
      names += (names.empty() ? "" : ", ") + sub->get_name();
    return "needs a command (" + names + ")" + (left.empty() ? "" : ", not \"" + left.front() + "\"");
  }
  if (const auto override = why.find(" was given a disallowed flag override"); override != std::string::npos)
    return "--" + why.substr(0, override) + ": takes no value";
  // "--seed: 1 required N missing"
  const size_t colon = why.find(": "), required = why.find(" required "), missing = why.rfind(" missing");
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && colon != std::string::npos && required != std::string::npos &&
      missing != std::string::npos && missing + 8 == why.size() && required < missing)
    return why.substr(0, colon) + ": needs a value (" + why.substr(required + 10, missing - required - 10) + ")";
  return why;
}

/// Parses `args` (the words after the command's own); the exit code to stop
/// with (0 after --help, 2 after a usage error), or nothing to go on.
inline std::optional<int> Parse(CLI::App& app, std::vector<std::string> args, std::ostream& out, std::ostream& err) {
  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  try {
    app.parse(args);
    return std::nullopt;
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    const std::string name = CommandName(app);
    err << name << ": " << Complaint(app, e) << "\n"
        << "Try '" << name << " --help' for the usage.\n";
    return 2;
  }
}

}  // namespace zaz::cli
