/*
 * Parses the demo's arguments into DemoOptions in one pass and records the first problem as the
 * error. usage gives the matching help text.
 */
#include "DemoOptions.h"

DemoOptions DemoOptions::parse(const std::vector<std::string>& arguments) {
    DemoOptions options;
    bool outputGiven = false;
    // Every way of naming the folder passes through here, so an empty name or a second folder
    // becomes the error whichever form supplied it.
    auto setOutput = [&](const std::string& folder) {
        if (folder.empty()) {
            options.error = "the output folder must not be empty";
        } else if (outputGiven) {
            options.error = "more than one output folder: " + folder;
        } else {
            options.output = folder;
            outputGiven = true;
        }
    };
    // The loop stops once an error is set, so only the first problem is reported. Help does not
    // stop parsing.
    for (std::size_t i = 0; i < arguments.size() && options.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            options.showHelp = true;
        } else if (argument == "-o" || argument == "--out") {
            // A flag given as the last argument has no folder after it.
            if (i + 1 == arguments.size()) {
                options.error = argument + " needs a folder";
            } else {
                setOutput(arguments[++i]);
            }
        } else if (argument.rfind("--out=", 0) == 0) {
            setOutput(argument.substr(6));
        } else if (argument == "--") {
            // After "--", each remaining argument is a folder, even one starting with '-', so a
            // second one is an error.
            for (++i; i < arguments.size() && options.error.empty(); ++i) {
                setOutput(arguments[i]);
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            options.error = "unknown option " + argument;
        } else {
            setOutput(argument);
        }
    }
    return options;
}

std::string DemoOptions::usage(const std::string& program) {
    return "Usage: " + program +
           " [--out DIR | DIR]\n"
           "Shows the sample building on the map engine and on the Google Maps stand-in and\n"
           "writes the frames as PNG files, with index.html to look at them, into DIR\n"
           "(default: demo-output; created when missing).\n"
           "\n"
           "  -o, --out DIR   folder for the frames\n"
           "  -h, --help      print this text and exit\n";
}
