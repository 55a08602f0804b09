// The rows and shapes of the builders of projects 53041, 51425 and 51516, which share their
// design (each project with its own fixture), and the tables each project reads by fixture label.
#pragma once

#include "ProjectCases.h"

namespace dectest {

enum class Project { P53041, P51425, P51516 };

// Every table the project's builders read, under its fixture label.
std::vector<std::pair<std::string, dizstage::TableSpec>> projectTables(Project p);

BuilderShape rearNormalShape(Project p);
BuilderShape frontNormalShape(Project p);
BuilderShape frontBokehShape();
BuilderShape rearBokehShape();

// Rows of each builder; rear normal in the capture mode given.
std::vector<MatrixRow> rearNormalRows(int mode);
std::vector<MatrixRow> frontNormalRows();
std::vector<MatrixRow> frontBokehRows();
std::vector<MatrixRow> rearBokehRows();

// The flag rules of the registered rear (2) and front (3) bokeh builders on the automatic road:
// 53041's, 51425's and 51516's, or 51609's.
void expectBokehFlagRules(bool project51609);

// The builders of the modes given, asked without a request or without a stage array: -1, the
// count and the array untouched, one error line.
void expectBuildersRefuseMissingArguments(std::initializer_list<int> modes);

// The class registered for each capture mode ("" for none) after the project's decision was made.
void expectRegistry(const std::map<int, std::string>& classes);
// The builders of modes 0 to 3 derive from the generic class of their mode (so from the mode base).
void expectGenericBases();

}  // namespace dectest
