int placeholder_pool;
