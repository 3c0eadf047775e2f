// Filled in once the statistics builder exists.
void registerStatisticsBenchmarks() {}
