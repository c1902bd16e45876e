// Process entry: command-line arguments are ignored.
#include "app/run_application.h"

int main() {
  return countdeck::app::run_application();
}
