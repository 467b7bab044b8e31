#include "messages.h"

namespace mapconv::text {

std::string format(std::string_view templ, std::initializer_list<std::string_view> args) {
  std::string out;
  auto arg = args.begin();
  for (std::size_t i = 0; i < templ.size(); ++i) {
    bool placeholder = templ[i] == '%' && i + 1 < templ.size() && (templ[i + 1] == 's' || templ[i + 1] == 'd');
    if (placeholder && arg != args.end()) {
      out.append(*arg++);
      ++i;
    } else {
      out.push_back(templ[i]);
    }
  }
  return out;
}

}  // namespace mapconv::text
