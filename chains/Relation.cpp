/*
 * Gives storage to the line ParseRelation splits and its results.
 */
#include "Relation.h"

LineView relationLine;
unsigned char highLetter;
unsigned char lowLetter;
RelationNumber highNumber;
RelationNumber lowNumber;
